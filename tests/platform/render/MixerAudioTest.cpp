/*
 * Plays sounds through SDL_mixer on the dummy audio driver, so no sound hardware is needed. The
 * fixture writes one WAV file into a temporary resource folder and opens a MixerDevice on it; each
 * test then makes a MixerAudioSource on that device and compares what the source says with what
 * the mixer's channels are doing. Clips are matched to sound files by name. The last test leaves
 * the fixture aside and measures the decoded samples of the project's own sounds.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/render/MixerAudio.h"

namespace kolvar::render {
namespace {

namespace fs = std::filesystem;

// Half a second of a quiet tone, mono 16-bit PCM.
void WriteWav(const fs::path& path) {
    // 11025 samples of 2 bytes make 22050 bytes of data, so the RIFF size written below is 36 +
    // 22050 = 22086.
    const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Both helpers write a number's bytes as they lie in memory, which matches WAV's
    // low-byte-first order only on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    // A sawtooth from -1000 to 960 that repeats every 50 samples, 441 times a second. The
    // subtraction wraps in unsigned arithmetic, and the cast to int16_t brings the negative values
    // back.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 50) * 40 - 1000)));
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before the device opens, because SDL picks its driver then.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("kolvar-audio-" + std::to_string(::getpid()));
        fs::create_directories(root / "Audio");
        WriteWav(root / "Audio" / "Click.wav");
        resources = std::make_unique<engine::ResourceLocator>(root);
        device = MixerDevice::Open(*resources);
        ASSERT_TRUE(device);
    }
    void TearDown() override {
        // The fixture lets go of the device before the folder with its sound files is deleted. A
        // test's source is a local of the test body and is already gone by now.
        device.reset();
        fs::remove_all(root);
    }
    static std::shared_ptr<const engine::AudioClip> ClipNamed(std::string name) {
        return std::make_shared<engine::AudioClip>(engine::AudioClip{std::move(name), 0.5});
    }
    fs::path root;
    std::unique_ptr<engine::ResourceLocator> resources;
    std::shared_ptr<MixerDevice> device;
};

TEST_F(MixerAudioTest, PlayAndStopTheSourcesClip) {
    MixerAudioSource source(device);
    ASSERT_GE(source.Channel(), 0);
    source.Play();  // no clip yet
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(ClipNamed("Click"));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerAudioTest, VolumeIsClampedAndReachesTheChannel) {
    MixerAudioSource source(device);
    // NaN needs its own case because it compares false with both limits, so a plain clamp would
    // let it through. The last row shows that a normal volume works again afterwards.
    const struct {
        float set, expected;
    } cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        source.SetVolume(c.set);
        EXPECT_FLOAT_EQ(source.Volume(), c.expected) << c.set;
        // A volume of -1 asks for the current value without changing it. With a maximum of 128,
        // 0.5 gives 64.5, which is cut to 64.
        EXPECT_EQ(Mix_Volume(source.Channel(), -1), int(c.expected * MIX_MAX_VOLUME + 0.5f))
            << c.set;
    }
}

TEST_F(MixerAudioTest, OneShotsLayerOnOtherChannelsAndLeaveTheClip) {
    MixerAudioSource source(device);
    source.SetClip(ClipNamed("Click"));
    source.Play();
    source.SetVolume(0.5f);
    const int before = Mix_Playing(-1);
    source.PlayOneShot(ClipNamed("Click"), 0.5f);
    source.PlayOneShot(ClipNamed("Click"), 1.0f);
    // Had a one-shot taken over the source's own channel, the count would have grown by less than
    // two.
    EXPECT_EQ(Mix_Playing(-1), before + 2);
    EXPECT_TRUE(source.IsPlaying());  // the source's own sound goes on
    EXPECT_EQ(source.Clip()->name, "Click");
}

TEST_F(MixerAudioTest, ClipsWithoutASoundPlayNothingAndWarnOnce) {
    base::LogCapture logs;
    MixerAudioSource source(device);
    // The third name leads back to the existing Click.wav by way of the parent folder, and must
    // still play nothing.
    for (const char* name : {"Win", "Win", "../Audio/Click", ""}) {
        source.SetClip(ClipNamed(name));
        source.Play();
        source.PlayOneShot(ClipNamed(name), 1.0f);
        EXPECT_FALSE(source.IsPlaying()) << name;
    }
    // Looks at all channels, so a one-shot that started elsewhere would show up here.
    EXPECT_EQ(Mix_Playing(-1), 0);
    size_t winLines = 0;
    for (const auto& line : logs.Lines())
        if (line.text.find("no sound for the clip Win") != std::string::npos) ++winLines;
    // Win is tried four times, by Play and PlayOneShot in two rounds, but may be logged once.
    EXPECT_EQ(winLines, 1u);
}

// The project's own sounds of the card game, through the mixer as the window plays them: each
// decodes, is loud enough to hear, is short and ends without a click; the deal sound lasts the
// 0.15 s that spaces its repeats.
TEST(ProjectSoundsTest, TheCardGamesSoundsDecodeAndAreHeard) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    engine::ResourceLocator resources{fs::path(KOLVAR_TEST_RESOURCES)};
    auto device = MixerDevice::Open(resources);
    ASSERT_TRUE(device);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    // The mixer converts loaded sounds to the device's format, so reading the chunk as int16_t
    // below is valid only if this holds.
    ASSERT_EQ(format, AUDIO_S16SYS);
    MixerAudioSource source(device);
    for (const char* name : {"CardDeal", "CardPlay", "CardSweep", "Kolvar"}) {
        Mix_Chunk* chunk = device->Sound(name);
        ASSERT_TRUE(chunk) << name;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(int16_t);
        // count includes the samples of every channel, hence the division by both: in stereo at
        // 44100 Hz, 0.15 s is 13230 samples.
        const double seconds = double(count) / double(rate * channels);
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_LT(seconds, 1.0) << name;
        if (std::string_view(name) == "CardDeal") {
            EXPECT_NEAR(seconds, 0.15, 0.005);
        }
        int peak = 0;
        // Widening to int first lets -32768 have a positive counterpart.
        for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(peak, 8000) << name;
        EXPECT_LT(std::abs(int(samples[count - 1])), 300) << name << " ends with a click";
        // Taken anew in each round, since sounds from earlier rounds may still be playing.
        const int before = Mix_Playing(-1);
        source.PlayOneShot(std::make_shared<engine::AudioClip>(engine::AudioClip{name, seconds}),
                           1.0f);
        EXPECT_EQ(Mix_Playing(-1), before + 1) << name;
    }
}

}  // namespace
}  // namespace kolvar::render
