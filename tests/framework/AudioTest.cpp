/*
 * Checks which sound requests reach the audio source, using a source that records calls and a
 * clock moved by hand. Requests go out as signals, by clip or by id, and Played() lists the clips
 * that were really started. Two filters are covered: requests that are too quiet, and clicks that
 * follow each other too closely.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "platform/engine/ManualClock.h"

namespace kolvar::framework::testing {
namespace {

class AudioTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // The time of the last click is static and outlives a test, so it is reset; otherwise a
        // click in an earlier test could gate the first one here.
        PlayAudioCommand::clickLastPlayTime = 0;
        model = Get<IAudioModel>();
        play = Get<PlayAudioSignal>();
    }
    engine::RecordingAudioSource& Source() {
        return *dynamic_cast<engine::RecordingAudioSource*>(model->Source());
    }
    // Keeps only one-shot plays, in the order they were started, so a dropped request simply
    // leaves no entry.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& c : Source().Calls())
            if (c.kind == engine::RecordingAudioSource::Kind::PlayOneShot) out.push_back(c.clip);
        return out;
    }
    static ClipRef Clip(const char* name) {
        return std::make_shared<engine::AudioClip>(engine::AudioClip{name, 1});
    }
    // Widened to 64 bits before the multiplication: 199 ms becomes 199000 microseconds.
    void AdvanceMillis(int ms) { loop.Manual()->AdvanceMicros(int64_t(ms) * 1000); }
    std::shared_ptr<IAudioModel> model;
    std::shared_ptr<PlayAudioSignal> play;
};

TEST_F(AudioTest, QuietRequestsAreDropped) {
    struct Case {
        float master, volume;
        bool plays;
    };
    // The limit applies to the product of both volumes, which must be above 0.1: 0.5 * 0.2 = 0.1
    // is dropped, while 0.5 * 0.21 = 0.105 plays.
    for (const Case& c :
         {Case{1, 1, true}, Case{0.1f, 1, false}, Case{0.11f, 1, true}, Case{1, 0.1f, false},
          Case{0.5f, 0.2f, false}, Case{0.5f, 0.21f, true}, Case{0, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << "master " << c.master << " volume " << c.volume);
        // Cleared for each case, so the count below is 0 or 1 for that case alone.
        Source().ClearCalls();
        model->SetMasterVolume(c.master);
        play->Dispatch(Clip("Win"), c.volume);
        ASSERT_EQ(Played().size(), c.plays ? 1u : 0u);
        if (c.plays) {
            EXPECT_FLOAT_EQ(Source().Calls().back().volume, c.master * c.volume);
        }
    }
}

TEST_F(AudioTest, ClicksCloserThan200MillisecondsAreDropped) {
    auto click = Clip("Click");
    play->Dispatch(click, 1);
    AdvanceMillis(199);
    play->Dispatch(click, 1);  // dropped
    // 199 + 1 = 200 ms after the first click, which is already enough: the gate only drops clicks
    // that are closer than that.
    AdvanceMillis(1);
    play->Dispatch(click, 1);  // 200 ms after the last one that played
    AdvanceMillis(150);
    play->Dispatch(click, 1);  // dropped; does not restart the gate
    // 150 + 50 = 200 ms since the last click that played. Had the dropped one restarted the gate,
    // only 50 ms would have passed.
    AdvanceMillis(50);
    play->Dispatch(click, 1);         // 200 ms after the last that played
    play->Dispatch(Clip("Chat"), 1);  // other clips are never gated
    play->Dispatch(Clip("Chat"), 1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Click", "Click", "Click", "Chat", "Chat"}));
}

TEST_F(AudioTest, ClipsByIdAndTheSharedSource) {
    EXPECT_TRUE(model->RegisterClip("win", Clip("Win")));
    // An id already in use is refused and keeps its first clip, which is why "Win" is heard below
    // and not "Lose".
    EXPECT_FALSE(model->RegisterClip("win", Clip("Lose")));
    Get<PlayAudioIdSignal>()->Dispatch("win", 1);
    // An unknown id plays nothing and is otherwise ignored.
    Get<PlayAudioIdSignal>()->Dispatch("none", 1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Win"}));
    EXPECT_TRUE(model->RemoveClip("win"));
    EXPECT_FALSE(model->RemoveClip("win"));
    // Repeated calls return the same source, which lives under the root as a named child.
    EXPECT_EQ(model->Source(), model->Source());
    EXPECT_TRUE(root->FindChild("AudioServiceSource"));
}

}  // namespace
}  // namespace kolvar::framework::testing
