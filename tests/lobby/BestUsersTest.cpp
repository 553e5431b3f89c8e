/*
 * Feeds hand-built server answers to the commands that handle them and checks the result on the
 * best-users screen and in the leaderboard service. An answer goes through injection, SetValues
 * and Execute, in that order. For the screen it opens or refills a fixed set of cards, and
 * pressing the buttons sends requests that are compared as text. For the leaderboard it replaces a
 * stored list, whose new size is announced through a signal. Both parts build their records with
 * the same helper.
 */
#include <gtest/gtest.h>

#include "lobby/BestUsersViewMediator.h"
#include "lobby/LeaderboardService.h"
#include "platform/base/Log.h"
#include "tests/lobby/LobbyPanelsFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::SFSArray;

// A "$GBU" record with the keys the server sends; `id` empty leaves the user id out.
SFSObjectPtr Record(const std::string& id, const std::string& name, std::int64_t chips, int level,
                    bool vip = false, const std::string& thumb = "") {
    // Some values sit one level down: chips under "b_p" as "p", the level under "level" as "l",
    // and the picture address under "profile" as "thb".
    auto r = SFSObject::NewInstance();
    if (!id.empty()) r->PutUtfString("userId", id);
    r->PutUtfString("screenName", name);
    auto bp = SFSObject::NewInstance();
    bp->PutLong("p", chips);
    r->PutSFSObject("b_p", bp);
    auto l = SFSObject::NewInstance();
    l->PutInt("l", level);
    r->PutSFSObject("level", l);
    r->PutBool("isVip", vip);
    auto profile = SFSObject::NewInstance();
    profile->PutUtfString("thb", thumb);
    r->PutSFSObject("profile", profile);
    return r;
}

// Without a value for duello the key is left out altogether. The screen treats a missing key and
// false alike, as category 1, and true as category 2.
SFSObjectPtr Answer(int type, std::optional<bool> duello, const std::vector<SFSObjectPtr>& list) {
    auto a = SFSObject::NewInstance();
    a->PutInt("type", type);
    if (duello) a->PutBool("duello", *duello);
    auto ul = SFSArray::NewInstance();
    for (const auto& r : list) ul->AddSFSObject(r);
    a->PutSFSArray("ul", ul);
    return a;
}

class BestUsers : public LobbyPanelsFixture {
public:
    // Runs the answer through the response row, as the connection does.
    void Receive(const SFSObjectPtr& answer) {
        // The command is created by hand, so its dependencies have to be injected before Execute.
        // One frame then passes before the caller looks at the screen.
        BestUsersCommand command;
        inject::Resolution r;
        inject::Injector in(context->Injection(), r);
        command.Inject(in);
        command.SetValues("$GBU", answer, nullptr);
        command.Execute();
        EXPECT_FALSE(command.IsFailed());
        loop.AdvanceFrames(1);
    }
    // Looks up the screen without creating it, so the result is null while it is closed; tests use
    // that to check for closing.
    BestUsersView* Screen() const { return views->GetOnly<BestUsersView>(); }
    BestUsersViewMediator* Mediator() const {
        auto* v = Screen();
        return v ? dynamic_cast<BestUsersViewMediator*>(v->ViewMediator()) : nullptr;
    }
    // Which button is selected shows just in the sprite of its image, so the sprite names are what
    // the tests compare.
    std::vector<std::string> Selected(const std::vector<Handle<engine::Button>>& buttons) const {
        std::vector<std::string> out;
        for (const auto& b : buttons)
            out.push_back(b->Object()->Find<engine::Image>()->SpriteName());
        return out;
    }
    // Unused cards are switched off, not removed: the list keeps its size, and the active objects
    // have to be counted.
    int ShownCards() const {
        int n = 0;
        for (const auto& c : Screen()->BestUserItems) n += c->Object()->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(BestUsers, FirstAnswerOpensTheScreenAndLaterOnesRefillIt) {
    std::vector<SFSObjectPtr> many;
    // Twelve records for ten cards, so the last two must be dropped. The first is the one VIP,
    // with 1,000,000 chips and level 10; each later record has 1,000 chips less and one level
    // more.
    for (int i = 0; i < 12; ++i)
        many.push_back(Record("u" + std::to_string(i), "Oyuncu " + std::to_string(i),
                              1000000 - i * 1000, 10 + i, i == 0,
                              "http://127.0.0.1/p" + std::to_string(i)));
    // Opens the busy overlay beforehand, so that its delayed removal can be observed further down.
    views->Get<framework::LoadingView>(true);
    Receive(Answer(1, std::nullopt, many));
    auto* screen = Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->BestUserItems.size(), 10u);
    EXPECT_EQ(ShownCards(), 10);
    EXPECT_EQ(screen->TitleText->GetText(), "EN İYİLER");
    auto& first = *screen->BestUserItems[0];
    EXPECT_EQ(first.NumberText->GetText(), "1");
    EXPECT_EQ(first.NameText->GetText(), "Oyuncu 0");
    // Chips are shown in the Turkish way, with dots between the thousands: 1000000 becomes
    // "1.000.000".
    EXPECT_EQ(first.TQText->GetText(), "1.000.000");
    EXPECT_EQ(first.LevelText->GetText(), "10");
    EXPECT_EQ(first.Border->SpriteName(), "BestUsersProfileImageBorderVip");
    EXPECT_EQ(screen->BestUserItems[1]->Border->SpriteName(), "BestUsersProfileImageBorder");
    EXPECT_EQ(screen->BestUserItems[9]->NumberText->GetText(), "10");
    // Only the first three cards keep their decoration.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(
            screen->BestUserItems[i]->bottom && screen->BestUserItems[i]->bottom->ActiveSelf(),
            i < 3)
            << i;
    EXPECT_EQ(Selected(screen->typeButton)[0], "BestUsersTypeSelected");
    EXPECT_EQ(Selected(screen->categoryButton),
              (std::vector<std::string>{"BestUsersCategorySelected", "BestUsersCategory"}));
    // The busy overlay goes 0.2 s after the fill.
    loop.Advance(0.1);
    EXPECT_TRUE(views->Has<framework::LoadingView>());
    // Together with the 0.1 s before, 0.25 s have been added since the fill, which is past the 0.2
    // s delay.
    loop.Advance(0.15);
    EXPECT_FALSE(views->Has<framework::LoadingView>());

    // Fewer records hide the remaining cards; the same screen is refilled.
    Receive(Answer(2, true, {Record("a", "Ayşe", 5, 3), Record("b", "Berk", 4, 2)}));
    // The same pointer shows that the open screen was reused and not replaced by a second one.
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(ShownCards(), 2);
    EXPECT_EQ(Mediator()->lastButtonType, 2);
    EXPECT_EQ(Mediator()->lastButtonCategory, 2);
    EXPECT_EQ(Selected(screen->categoryButton),
              (std::vector<std::string>{"BestUsersCategory", "BestUsersCategorySelected"}));
}

TEST_F(BestUsers, RecordsMissingKeysTakeDefaultsAndRecordsWithoutAnIdAreSkipped) {
    auto bare = SFSObject::NewInstance();
    bare->PutUtfString("userId", "bare");
    base::LogCapture log;
    Receive(Answer(1, false, {Record("", "Kimsesiz", 9, 9), bare, Record("c", "Cem", 7, 4)}));
    auto* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Mediator()->lastButtonCategory, 1);
    // Three records, one without an id, leave two cards. The skipped one leaves no gap: the bare
    // record takes card 0 and Cem card 1, while the warning counts positions in the answer and
    // names record 0.
    EXPECT_EQ(ShownCards(), 2);
    auto& card = *screen->BestUserItems[0];
    EXPECT_EQ(card.NameText->GetText(), "");
    EXPECT_EQ(card.TQText->GetText(), "0");
    // The default level is 1, not 0; chips default to 0 and the name to empty.
    EXPECT_EQ(card.LevelText->GetText(), "1");
    EXPECT_EQ(card.Border->SpriteName(), "BestUsersProfileImageBorder");
    EXPECT_EQ(screen->BestUserItems[1]->NameText->GetText(), "Cem");
    EXPECT_TRUE(log.Contains(base::LogLevel::Warning, "BestUsers: record 0 has no user id"));
}

TEST_F(BestUsers, TypeAndCategoryButtonsAskAgainWithTheCurrentChoice) {
    Receive(Answer(1, std::nullopt, {Record("a", "A", 1, 1)}));
    auto* screen = Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->typeButton.size(), 3u);
    ASSERT_EQ(screen->categoryButton.size(), 2u);
    // Forgets earlier requests, so the list compared below holds just those of the three button
    // presses.
    smartFox->sent.clear();
    screen->typeButton[2]->Press();
    EXPECT_TRUE(views->Has<framework::LoadingView>());
    // The pressed button is marked at once, before an answer arrives, while the mediator's type
    // stays as it was until then.
    EXPECT_EQ(Selected(screen->typeButton)[2], "BestUsersTypeSelected");
    // The shown type changes only with the answer.
    EXPECT_EQ(Mediator()->lastButtonType, 1);
    // The category requests carry type 1 although type 3 was pressed last, because they use the
    // type of the last answer. The second category adds duello as true; the first leaves the key
    // out.
    screen->categoryButton[1]->Press();
    screen->categoryButton[0]->Press();
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"$GBU {\"type\":3}", "$GBU {\"type\":1,\"duello\":true}",
                                        "$GBU {\"type\":1}"}));
    screen->BackButton->Press();
    loop.AdvanceFrames(1);
    EXPECT_FALSE(Screen());
    // An answer while it is closed opens it again.
    Receive(Answer(1, std::nullopt, {}));
    EXPECT_TRUE(Screen());
}

// Cards are reused, so a picture requested for an earlier record may arrive when the card already
// shows another. The card must then ignore it and wait for its own.
TEST_F(BestUsers, LatePictureOfARefilledCardIsNotShown) {
    Receive(Answer(1, std::nullopt, {Record("a", "A", 1, 1, false, "http://127.0.0.1/a")}));
    ASSERT_EQ(pictures->promises.size(), 1u);
    auto first = pictures->promises[0];
    Receive(Answer(1, std::nullopt, {Record("b", "B", 1, 1, false, "http://127.0.0.1/b")}));
    ASSERT_EQ(pictures->promises.size(), 2u);
    // A 2 by 2 texture with four bytes per pixel needs 16 bytes.
    auto texture = std::make_shared<engine::Texture>(2, 2, std::vector<unsigned char>(16, 255));
    // Answers the request made for record a after the card has moved on to record b, so the
    // picture has to stay hidden.
    first->Resolve(texture);
    auto& card = *Screen()->BestUserItems[0];
    EXPECT_FALSE(card.ProfilePicture->Object()->ActiveSelf());
    pictures->promises[1]->Resolve(texture);
    EXPECT_TRUE(card.ProfilePicture->Object()->ActiveSelf());
    EXPECT_EQ(card.ProfilePicture->GetTexture(), texture);
}

// The top players: asked for after every login, kept until a lost connection.
class Leaderboard : public LobbyPanelsFixture {
public:
    void SetUp() override {
        LobbyPanelsFixture::SetUp();
        auto& i = context->Injection();
        // The shared bindings let the test and the service meet on the same signal objects. They
        // are set before the service is fetched, so that it can be resolved with them.
        i.BindSingleton<SmartFoxLeaderboardUpdatedSignal>(inject::Sharing::Shared);
        i.BindSingleton<connection::SmartFoxConnectionLostSignal>(inject::Sharing::Shared);
        i.BindSingleton<ILeaderboardService, LeaderboardService>(inject::Sharing::Shared);
        service = Get<ILeaderboardService>();
        Get<SmartFoxLeaderboardUpdatedSignal>()->AddListener(
            [this](const std::vector<LeaderboardItemHelper>& items) {
                announced.push_back(items.size());
            });
    }
    // Returns whether the command marked itself failed. For "$TP" true is the normal outcome:
    // failing is how a command ends the sequence once it has dealt with the answer.
    bool Parse(const SFSObjectPtr& answer) {
        ParseLeaderboardCommand command;
        inject::Resolution r;
        inject::Injector in(context->Injection(), r);
        command.Inject(in);
        command.SetValues("$TP", answer, nullptr);
        command.Execute();
        return command.IsFailed();
    }
    std::shared_ptr<ILeaderboardService> service;
    std::vector<std::size_t> announced;
};

TEST_F(Leaderboard, AnswerReplacesTheListInItsOrderAndEndsTheSequence) {
    service->RequestLeaderboard();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$TP {}"});

    auto answer = SFSObject::NewInstance();
    // The keys 7, 2, 3 and 4 are neither ascending nor in order of points, so the checks below
    // show that the list keeps the order in which the entries were added.
    answer->PutSFSObject("7", Record("zeynep", "Zeynep", 500, 1));
    answer->PutSFSObject("2", Record("ali", "Ali", 900, 1));
    auto noId = SFSObject::NewInstance();
    noId->PutUtfString("screenName", "Kimsesiz");
    answer->PutSFSObject("3", noId);
    auto bare = SFSObject::NewInstance();
    bare->PutUtfString("userId", "bare");
    answer->PutSFSObject("4", bare);
    base::LogCapture log;
    EXPECT_TRUE(Parse(answer));
    auto list = service->GetLeaderboard();
    // Four entries, of which key 3 has no user id and is skipped. The bare one stays as the third
    // item, with 0 points and an empty name.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Id(), "zeynep");
    EXPECT_EQ(list[1].Points(), 900);
    EXPECT_EQ(list[2].Points(), 0);
    EXPECT_FALSE(list[2].IsVip());
    EXPECT_EQ(list[2].ScreenName(), "");
    EXPECT_EQ(list[1].ToString(),
              "LeaderboardItemHelper { Id:ali, ScreenName:Ali, Points:900, Gender:, Photo: }");
    EXPECT_TRUE(log.Contains(base::LogLevel::Warning, "Leaderboard: entry 3 has no user id"));

    // The copy handed out is the caller's own.
    list.clear();
    EXPECT_EQ(service->GetLeaderboard().size(), 3u);

    // An empty answer empties the list and is still announced.
    EXPECT_TRUE(Parse(SFSObject::NewInstance()));
    EXPECT_TRUE(service->GetLeaderboard().empty());
    // One announcement per answer, carrying the new size: 3 for the first and 0 for the empty one.
    EXPECT_EQ(announced, (std::vector<std::size_t>{3, 0}));

    // Other command strings pass by.
    ParseLeaderboardCommand other;
    // This command gets no injected dependencies, so Execute has to turn away on the command
    // string before it needs them. It stays unfailed, which leaves the answer to other commands.
    other.SetValues("$GL", answer, nullptr);
    other.Execute();
    EXPECT_FALSE(other.IsFailed());
}

TEST_F(Leaderboard, LostConnectionEmptiesTheList) {
    auto answer = SFSObject::NewInstance();
    answer->PutSFSObject("1", Record("ali", "Ali", 900, 1));
    Parse(answer);
    // Makes sure there is something to lose; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_EQ(service->GetLeaderboard().size(), 1u);
    Get<connection::SmartFoxConnectionLostSignal>()->Dispatch("lost", nullptr);
    EXPECT_TRUE(service->GetLeaderboard().empty());
}

}  // namespace
}  // namespace kolvar::lobby::testing
