// Duel matchmaking, the scoreboard and the broken pot over their layouts.
#include "platform/engine/Random.h"
#include "platform/inject/Promise.h"
#include "tests/table/panels/PanelFixture.h"

namespace kolvar::table::testing {
namespace {

// Pictures arrive when a test says so.
class HeldPictures : public connection::IProfilePictureService {
public:
    // A missing address is noted as "?", so the request still leaves a trace in the list.
    std::shared_ptr<connection::TexturePromise> Load(
        const std::optional<std::string>& url) override {
        return Hold(url.value_or("?"));
    }
    // The note holds the user's name and the size asked for, as in "100007 big".
    std::shared_ptr<connection::TexturePromise> Load(const UserPtr& user, bool thumb) override {
        return Hold((user ? user->Name() : "?") + (thumb ? " small" : " big"));
    }
    std::shared_ptr<connection::TexturePromise> Load(const connection::WhoLookUser&,
                                                     bool) override {
        return Hold("?");
    }
    // Both lists grow by one per request, so the same index finds a request and its promise.
    // Keeping a share of the promise here lets a test resolve it even after the asking view is
    // gone.
    std::shared_ptr<connection::TexturePromise> Hold(const std::string& what) {
        asked.push_back(what);
        promises.push_back(std::make_shared<connection::TexturePromise>());
        return promises.back();
    }
    std::vector<std::string> asked;
    std::vector<std::shared_ptr<connection::TexturePromise>> promises;
};

class WithPictures : public PanelFixture {
protected:
    void MoreBindings(inject::CommandBinder&, inject::InjectionBinder& i,
                      inject::MediationBinder&) override {
        // Puts the held pictures in place of a real picture service, so the tests decide when a
        // picture arrives and nothing is fetched.
        i.BindValue<connection::IProfilePictureService>(pictures);
    }
    // A texture from the game's own sprites to stand for a downloaded one. The cast is needed
    // because the sprite hands out a const texture while the promise takes a mutable one.
    static std::shared_ptr<engine::Texture> Picture() {
        auto sprite = framework::SpriteHelper::ToSprite("Avatar3");
        return sprite ? std::const_pointer_cast<engine::Texture>(sprite->TextureRef()) : nullptr;
    }
    // Created with the fixture object, before SetUp runs, so it is never null when the binding is
    // made.
    std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
};

// Drives the matchmaking view with the messages of the game server: a waiting time first, then the
// opponent found. The messages go through VSSignal, whose first argument tells whether the card
// game has released them (1) or not yet (0).
class DuelTest : public WithPictures {
protected:
    // Hides the base's Open template within these tests. The frame gives the mediator time to
    // register before the first message is dispatched.
    VSView* Open() {
        auto* view = views->Create<VSView>();
        loop.AdvanceFrames(1);
        return view;
    }
    void Released(SFSObjectPtr data) { Get<VSSignal>()->Dispatch(1, std::move(data)); }
    static SFSObjectPtr Wait(std::int32_t seconds) {
        auto d = SFSObject::NewInstance();
        d->PutInt("time", seconds);
        return d;
    }
    // An opponent message without a "time" entry; the profile is left out on request, so the
    // default picture can be tried alone.
    static SFSObjectPtr Found(const std::string& gender, bool withPicture) {
        auto d = SFSObject::NewInstance();
        d->PutBool("found", true);
        d->PutUtfString("screenName", "Rakip");
        d->PutUtfString("Gender", gender);
        if (withPicture) {
            auto profile = SFSObject::NewInstance();
            // The address is only a label here: HeldPictures notes it and loads nothing.
            profile->PutUtfString("big", "http://127.0.0.1/p/9.png");
            d->PutSFSObject("profile", profile);
        }
        return d;
    }
};

TEST_F(DuelTest, TheEstimatedWaitCountsDownAndANewOneReplacesIt) {
    auto* view = Open();
    ASSERT_TRUE(view);
    Released(Wait(10));
    loop.AdvanceFrames(1);
    // One frame into the wait the full 10 is still shown.
    EXPECT_EQ(view->WaitText->GetText(), "Tahmini bekleme süresi : 10sn");
    EXPECT_TRUE(view->WaitPanel->Object().ActiveSelf());
    Shoot("VSView-Searching");
    loop.Advance(3.0);
    Released(Wait(60));  // the running countdown stops first
    loop.AdvanceFrames(1);
    EXPECT_EQ(view->WaitText->GetText(), "Tahmini bekleme süresi : 60sn");
    // 60 - 8 gives the 52 expected below. The first countdown, begun with 10 about 11 s earlier,
    // would have run out by now and must not touch the text.
    loop.Advance(8.0);
    EXPECT_EQ(view->WaitText->GetText(), "Tahmini bekleme süresi : 52sn")
        << "only the newer countdown writes the text";
    // A wait of zero hides the panel at once, without a frame in between.
    Released(Wait(0));
    EXPECT_FALSE(view->WaitPanel->Object().ActiveSelf());
    EXPECT_FALSE(view->Waiting());
    Get<VSSignal>()->Dispatch(0, Wait(30));  // not yet ordered by the card game
    EXPECT_FALSE(view->Waiting());
}

TEST_F(DuelTest, TheFoundOpponentSlidesInAndTheExitActsOnce) {
    int exits = 0;
    Get<ExitRoomSignal>()->AddListener([&] { ++exits; });
    auto* view = Open();
    ASSERT_TRUE(view);
    auto both = Wait(5);
    both->PutBool("found", true);
    Released(both);  // "time" makes it a waiting message
    EXPECT_TRUE(view->exitButton->Object()->ActiveSelf());

    Released(Found("F", true));
    // Gives the slide time to finish, so that the picture rests at y = 0.
    loop.Advance(1.0);
    EXPECT_FALSE(view->exitButton->Object()->ActiveSelf());
    EXPECT_EQ(view->UserNameRight->GetText(), "Rakip");
    EXPECT_TRUE(view->UserNameRightContainer->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(view->ProfilePictureRightContainer->LocalPosition().y, 0.0f);
    // Until the opponent's own picture arrives, the default for the gender stands in, so this is
    // checked before the promise is resolved.
    auto female = framework::SpriteHelper::ToSprite("Game-Female");
    ASSERT_TRUE(female);
    EXPECT_EQ(view->ProfilePictureRight->GetTexture(), female->TextureRef());
    // The view asks for the player's own picture on opening and for the opponent's when found,
    // which is why index 1 is resolved next.
    EXPECT_EQ(pictures->asked,
              (std::vector<std::string>{"100007 big", "http://127.0.0.1/p/9.png"}));
    pictures->promises[1]->Resolve(Picture());
    EXPECT_EQ(view->ProfilePictureRight->GetTexture(), Picture());
    Shoot("VSView-Found");

    // Invoking the event directly works even on a hidden button, so the count shows that the
    // handler itself ignores the press.
    view->exitButton->onClick.Invoke();
    EXPECT_EQ(exits, 0) << "hidden once the opponent is found";
}

TEST_F(DuelTest, APictureArrivingAfterTheScreenIsGoneIsDropped) {
    auto* view = Open();
    ASSERT_TRUE(view);
    int exits = 0;
    Get<ExitRoomSignal>()->AddListener([&] { ++exits; });
    // Two presses with no frame between them must still leave the room only once.
    view->exitButton->onClick.Invoke();
    view->exitButton->onClick.Invoke();
    EXPECT_EQ(exits, 1);
    // The player's own picture is still pending here. Its promise is resolved after the view is
    // destroyed, and the test then runs on for two seconds to let any late work happen.
    views->Destroy<VSView>();
    loop.AdvanceFrames(1);
    ASSERT_FALSE(pictures->promises.empty());
    pictures->promises[0]->Resolve(Picture());  // nothing left to show it on
    loop.Advance(2.0);
}

TEST_F(DuelTest, DefaultPictures) {
    // Only the single letter f, in either case, selects the female picture; an empty value and
    // even the whole word "female" fall to the male one.
    for (auto [gender, sprite] :
         std::vector<std::pair<std::string, std::string>>{{"f", "Game-Female"},
                                                          {"F", "Game-Female"},
                                                          {"m", "Game-Male"},
                                                          {"", "Game-Male"},
                                                          {"female", "Game-Male"}})
        EXPECT_EQ(VSViewMediator::DefaultPictureFor(gender), sprite) << gender;
}

// Sets up a four-seat table and reads the scoreboard back as text. Seats 1 and 3 form the first
// team's column, seats 2 and 4 the second's.
class ScoreboardTest : public WithPictures {
protected:
    void SetUp() override {
        WithPictures::SetUp();
        table->SetMaxUsers(4);
    }
    // An empty user still writes a seat object, just without a name. That differs from a seat with
    // no object at all, which the scoreboard leaves out.
    void Seat(std::int32_t seat, const std::string& user) {
        auto object = SFSObject::NewInstance();
        if (!user.empty()) object->PutUtfString("userName", user);
        table->SetVariable(gameserver::Variable::Object("slot" + std::to_string(seat), object));
    }
    // One hand's points, keyed by seat number; a seat may be absent.
    static TurnScoresPtr Hand(TurnScores scores) {
        return std::make_shared<TurnScores>(std::move(scores));
    }
    // Announces that scores are ready, runs a frame and returns the open scoreboard, or null when
    // none was opened.
    ScoreboardView* Ready() {
        Get<ScoreboardReadySignal>()->Dispatch();
        loop.AdvanceFrames(1);
        auto open = Open<ScoreboardView>();
        return open.empty() ? nullptr : open[0];
    }
    // Renders every row as "turn|score". A hidden turn label becomes an empty string, so rows of
    // the second column start with "|".
    std::vector<std::string> Column(SceneObject* column) {
        std::vector<std::string> out;
        for (size_t i = 0; i < column->ChildCount(); ++i) {
            auto* cell = column->Child(i)->Find<ScoreboardCellView>();
            std::string turn =
                cell->TurnText->Object()->ActiveSelf() ? cell->TurnText->GetText() : "";
            out.push_back(turn + "|" + cell->ScoreText->GetText());
        }
        return out;
    }
};

TEST_F(ScoreboardTest, HandsSideBySideWithTotalsAndThePlayersAbove) {
    Person(8, "100008", "Mehmet");
    Person(9, "ali_R", "Ali");
    Seat(1, "100007");
    Seat(2, "100008");
    Seat(3, "ali_R");
    Seat(4, "100044");  // a robot the client does not know
    // The "rl" array lists the seats held by robots, here seat 4.
    auto robots = gameserver::SFSArray::NewInstance();
    robots->AddInt(4);
    table->SetVariable(gameserver::Variable::Array("rl", robots));
    // In the third hand seat 1's 1 stands for the team and seat 3's 100 is not added. The empty
    // fourth hand counts as 0 to 0. The totals are therefore 10 + 5 + 1 + 0 = 16 and 20 + 7 + 2 +
    // 0 = 29.
    Get<IScoreboardModel>()->Set({Hand({{1, 10}, {2, 20}}), Hand({{3, 5}, {4, 7}}),
                                  Hand({{1, 1}, {3, 100}, {2, 2}}), Hand({})});
    auto* view = Ready();
    ASSERT_TRUE(view);
    EXPECT_EQ(Column(view->ScoreContainerTeam1.Get()),
              (std::vector<std::string>{"1. El|10", "2. El|5", "3. El|1", "4. El|0"}));
    EXPECT_EQ(Column(view->ScoreContainerTeam2.Get()),
              (std::vector<std::string>{"|20", "|7", "|2", "|0"}));
    EXPECT_EQ(view->TotalScoreTeam1->GetText(), "16");
    EXPECT_EQ(view->TotalScoreTeam2->GetText(), "29");
    std::vector<std::string> names;
    for (auto& t : view->UsernameText) names.push_back(t->GetText());
    // A robot the client knows by its name, as its seat shows it; one it does not know as "Bot".
    EXPECT_EQ(names, (std::vector<std::string>{"Ayşe", "Mehmet", "Ali", "Bot"}));
    auto& bg1 = *view->ScoreContainerTeam1->Child(0)->Find<Image>();
    auto& bg3 = *view->ScoreContainerTeam1->Child(2)->Find<Image>();
    EXPECT_EQ(bg1.GetSprite(), bg3.GetSprite()) << "two backgrounds, used in turn";
    Shoot("ScoreboardView");

    // With a scoreboard already open, the new single hand does not change it: the same view comes
    // back with its four rows.
    Get<IScoreboardModel>()->Set({Hand({{1, 99}})});
    EXPECT_EQ(Ready(), view) << "brought to the front, not rebuilt";
    EXPECT_EQ(Column(view->ScoreContainerTeam1.Get()).size(), 4u);
    view->CloseButton->onClick.Invoke();
    loop.AdvanceFrames(1);
    EXPECT_TRUE(Open<ScoreboardView>().empty());
    EXPECT_EQ(Count("Click"), 1u);
}

TEST_F(ScoreboardTest, RobotSeatsAndATwoSeatTable) {
    table->SetMaxUsers(2);
    Seat(1, "100007");
    Seat(2, "");
    // Seat 3 has a player's object, so only the table's limit of two seats can keep it hidden.
    // Seat 4 has no object at all.
    Seat(3, "100007");
    auto robots = gameserver::SFSArray::NewInstance();
    robots->AddInt(2);
    table->SetVariable(gameserver::Variable::Array("rl", robots));
    // At least one hand is needed, since a scoreboard with nothing recorded hides itself.
    Get<IScoreboardModel>()->Set({Hand({{1, 3}})});
    auto* view = Ready();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->UserContainer[0]->ActiveSelf());
    EXPECT_TRUE(view->UserContainer[1]->ActiveSelf());
    EXPECT_EQ(view->UsernameText[1]->GetText(), "Bot") << "a robot seat the client does not know";
    EXPECT_FALSE(view->UserContainer[2]->ActiveSelf()) << "beyond the table's two seats";
    EXPECT_FALSE(view->UserContainer[3]->ActiveSelf()) << "no seat object";
}

TEST_F(ScoreboardTest, NothingRecordedIsNeverSeenAndClosesASecondLater) {
    auto* view = Ready();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Object()->ActiveSelf());
    // Just past the one second after which the empty view closes. The click sound is counted
    // although no button was pressed.
    loop.Advance(1.1);
    EXPECT_TRUE(Open<ScoreboardView>().empty());
    EXPECT_EQ(Count("Click"), 1u);
    rooms->game = nullptr;
    // A hand is recorded this time, so the missing table is the only reason for no scoreboard.
    Get<IScoreboardModel>()->Set({Hand({{1, 3}})});
    EXPECT_EQ(Ready(), nullptr) << "no table, no scoreboard";
}

class PotTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // A generator with a fixed seed makes the coins fly the same way in each run.
        engine::Random::SetShared(&random);
    }
    void TearDown() override {
        // The shared pointer refers to a member of this fixture, so it is withdrawn before the
        // member dies.
        engine::Random::SetShared(nullptr);
        PanelFixture::TearDown();
    }
    // The results of the end panels open.
    std::vector<SFSObjectPtr> Finished() const {
        std::vector<SFSObjectPtr> out;
        for (auto* v : Open<GameFinishedView>()) out.push_back(v->Data);
        return out;
    }
    engine::Random random{7};
};

TEST_F(PotTest, TheAnimationEndsOnceWithTheResultAndTheCountdownGoesOn) {
    int starting = 0;
    Get<GameStartingSignal>()->AddListener([&] { ++starting; });
    // Marks the game as held up by the animation; the view has to clear this when it ends, or the
    // wait would go on.
    Get<IIngameModel>()->SetWaitForPotAnimation(true);
    auto result = SFSObject::NewInstance();
    auto* view = views->Create<PotBrokenView>();
    ASSERT_TRUE(view);
    // The view carries the game's result through the animation and hands the same object to the
    // end panel, compared by pointer below.
    view->Data = result;
    loop.Advance(1.6);
    Shoot("PotBrokenView");
    EXPECT_GT(view->ParticleContainer->ChildCount(), 2u) << "coins in the air";
    // 2.7 s in all: at 1.6 s the coins were still flying, now the view must be gone.
    loop.Advance(1.1);
    EXPECT_TRUE(Open<PotBrokenView>().empty());
    EXPECT_EQ(Finished(), (std::vector<SFSObjectPtr>{result}));
    EXPECT_EQ(starting, 1);
    EXPECT_FALSE(Get<IIngameModel>()->WaitForPotAnimation());
    EXPECT_EQ(Count("Canak"), 1u);
}

TEST_F(PotTest, APotViewGoneBeforeItsEndCompletesNothing) {
    views->Create<PotBrokenView>();
    // Destroyed mid-animation. The 3 s that follow reach well past the usual end, so a leftover
    // completion would open an end panel.
    loop.Advance(1.0);
    views->Destroy<PotBrokenView>();
    loop.Advance(3.0);
    EXPECT_TRUE(Finished().empty());
}

TEST_F(PotTest, CoinsLandAwayFromTheCentre) {
    for (int i = 0; i < 2000; ++i) {
        auto end = PotBrokenView::CoinEnd();
        // Every landing point is at least 150 from the centre, and below it also 200 to under 341
        // to the side. A point (160, -100) is about 189 away and passes the first check, but fails
        // the second because 160 < 200.
        ASSERT_GE(std::hypot(end.x, end.y), 150.0f);
        if (end.y < 0) {
            ASSERT_GE(std::abs(end.x), 200.0f);
            ASSERT_LT(std::abs(end.x), 341.0f);
        }
    }
}

TEST_F(PotTest, TheShareOfferOpensTheSharePageOnce) {
    // Records each address it is asked to open instead of starting a browser.
    struct Browser : standins::IBrowserOpener {
        bool Open(std::string_view url) override {
            opened.emplace_back(url);
            return true;
        }
        std::vector<std::string> opened;
    } browser;
    // The platform keeps a plain pointer to this local object, which is why it is cleared at the
    // end of the test.
    framework::Platform::Current().browser = &browser;
    auto* view = views->Create<SharePotBrokenView>();
    ASSERT_TRUE(view);
    loop.AdvanceFrames(1);
    EXPECT_EQ(view->Text->GetText(), "Kırdığın çanağı Facebook'ta paylaş.");
    Shoot("SharePotBrokenView");
    // Copied out because the first press closes the view; the copy then tests as false once the
    // button is gone.
    auto button = view->ShareButton;
    button->onClick.Invoke();
    if (button) button->onClick.Invoke();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{}))
        << "no site is configured in this context";
    EXPECT_TRUE(Open<SharePotBrokenView>().empty());
    // Called directly, since with no site configured the button has no address to open.
    EXPECT_EQ(SharePotBrokenViewMediator::ShareAddress("https://www.kolvar.example"),
              "https://www.kolvar.example/share/fb.php?g=5&t=2&v=1");
    // A javascript: address yields an empty string instead of a share page.
    EXPECT_EQ(SharePotBrokenViewMediator::ShareAddress("javascript:alert(1)"), "");
    framework::Platform::Current().browser = nullptr;
}

}  // namespace
}  // namespace kolvar::table::testing
