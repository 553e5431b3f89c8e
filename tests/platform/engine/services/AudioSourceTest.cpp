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

// A headless run plays sounds for hours: the recorder keeps the latest calls, in order.
TEST(RecordingAudioSourceTest, KeepsTheLatestCallsOfALongRun) {
    RecordingAudioSource source;
    auto clip = std::make_shared<AudioClip>(AudioClip{"CardPlay", 0.2});
    const size_t played = 3 * RecordingAudioSource::kKeptCalls + 7;
    for (size_t i = 0; i < played; ++i) source.PlayOneShot(clip, float(i % 100) / 100.0f);
    const auto& calls = source.Calls();
    ASSERT_LE(calls.size(), RecordingAudioSource::kKeptCalls);
    ASSERT_GE(calls.size(), RecordingAudioSource::kKeptCalls / 2);
    // The last call is the last one played, and they run on in order before it.
    for (size_t k = 0; k < calls.size(); ++k) {
        const size_t i = played - calls.size() + k;
        EXPECT_FLOAT_EQ(calls[k].volume, float(i % 100) / 100.0f) << k;
    }
}

}  // namespace
}  // namespace kolvar::engine
