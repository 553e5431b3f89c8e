#include <gtest/gtest.h>

#include "platform/engine/services/AudioSource.h"

namespace kolvar::engine {
namespace {

TEST(RecordingAudioSource, RecordsEveryCallWithItsClipVolumeAndStamp) {
    AudioStamp now{7, 0.125};
    RecordingAudioSource source([&] { return now; });
    auto click = std::make_shared<const AudioClip>(AudioClip{"Click", 0.2});
    auto music = std::make_shared<const AudioClip>(AudioClip{"Music", 93.5});

    source.SetClip(music);
    source.SetVolume(1.7f);  // clamped
    now = {8, 0.141};
    source.Play();
    source.PlayOneShot(click, 0.5f);
    source.PlayOneShot(click, -1.0f);  // clamped
    source.Stop();

    using Kind = RecordingAudioSource::Kind;
    struct Expected {
        Kind kind;
        const char* clip;
        float volume;
        uint64_t frame;
    };
    const Expected expected[] = {
        {Kind::SetClip, "Music", 1.0f, 7},     {Kind::SetVolume, "Music", 1.0f, 7},
        {Kind::Play, "Music", 1.0f, 8},        {Kind::PlayOneShot, "Click", 0.5f, 8},
        {Kind::PlayOneShot, "Click", 0.0f, 8}, {Kind::Stop, "Music", 1.0f, 8},
    };
    const auto& calls = source.Calls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].clip, expected[i].clip) << i;
        EXPECT_FLOAT_EQ(calls[i].volume, expected[i].volume) << i;
        EXPECT_EQ(calls[i].stamp.frame, expected[i].frame) << i;
    }
    EXPECT_DOUBLE_EQ(calls.back().stamp.time, 0.141);
    // A one-shot leaves the source's own clip alone.
    EXPECT_EQ(source.Clip()->name, "Music");
    EXPECT_DOUBLE_EQ(source.Clip()->lengthSeconds, 93.5);
    EXPECT_STREQ(AudioCallName(Kind::PlayOneShot), "PlayOneShot");
}

}  // namespace
}  // namespace kolvar::engine
