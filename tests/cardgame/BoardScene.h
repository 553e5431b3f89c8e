/*
 * SetUp starts the platform and registers components, Build makes the root, the context and its
 * bindings, and OpenBoard creates the view, whose mediator is then reached through
 * RecordedBoard::last. The order counts: OpenBoard uses the view manager that Build fetched, and
 * the reading helpers need a registered mediator. Tests feed the board by dispatching signals
 * obtained through Get, move time with Advance or Frames, and read the outcome as card values,
 * sent requests, sound names and counters. TearDown takes it apart again, the context before the
 * objects it was built on.
 */
#pragma once
// A card table board made from its shipped layout in a context of its own, on the manual clock:
// a table of two or four seats with the local player at a chosen seat, a connection that records
// what the board sends, and counters of the signals the board raises.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cardgame/CardView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/KolvarModel.h"
#include "cardgame/KolvarSignals.h"
#include "cardgame/KolvarSounds.h"
#include "cardgame/WaitingView.h"
#include "connection/SmartFoxSignals.h"
#include "framework/FrameworkComponents.h"
#include "framework/LocalizationService.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/ui/SpriteStore.h"
#include "table/IngameModel.h"
#include "tests/framework/HeadlessPlatform.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::cardgame::testing {

using Pos = table::IngamePlayerPosition;

// One "$PC" record.
inline CardPlayedPtr Played(std::int32_t slot, std::int32_t card, std::int32_t next,
                            const char* status = "", std::int32_t deal = 0,
                            std::int32_t lastWinner = 0) {
    // The status becomes two flags: "kolvar" sets both IsKolvar and SweepCards, "get" sets
    // SweepCards alone, and any other text sets neither.
    auto r = std::make_shared<CardPlayedVO>();
    r->Slot = slot;
    r->Card = card;
    r->NextSlot = next;
    r->IsKolvar = std::string(status) == "kolvar";
    r->SweepCards = r->IsKolvar || std::string(status) == "get";
    r->Deal = deal;
    r->LastWinner = lastWinner;
    return r;
}

// Pictures decode to a plain tile: the board's tests look at cards, not pixels.
class TileDecoder : public engine::IImageDecoder {
public:
    // The bytes and the error text are ignored, so no picture fails to decode; each one becomes an
    // opaque white square.
    std::shared_ptr<engine::Texture> Decode(std::span<const uint8_t>, std::string&) override {
        return engine::Texture::Filled(256, 256, 0xFFFFFFFFu);
    }
};

// The board's mediator, reachable from the test while its view lives.
class RecordedBoard : public GameViewMediator {
public:
    // Static because the mediation binding creates the mediator, not the test. It is shared by all
    // scenes, so it refers to the board registered last.
    static inline base::Handle<GameViewMediator> last;
    void OnRegister() override {
        // Set before the base class registers, so whatever registration sets off can already find
        // the mediator here.
        last = base::MakeHandle<GameViewMediator>(this);
        GameViewMediator::OnRegister();
    }
};

// The board and everything around it, without the test framework (the benchmark uses it too).
class BoardScene : public framework::testing::HeadlessPlatform {
public:
    void SetUp() {
        StartPlatform(KOLVAR_TEST_RESOURCES);
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        // A decoder that is already installed is kept; TearDown compares addresses to learn
        // whether this scene put its own in.
        if (!engine::SpriteStore::Default().Decoder())
            engine::SpriteStore::Default().SetDecoder(&decoder);
        framework::RegisterFrameworkComponents();
        RegisterBoardComponents();
        scene.SetScreenSize(kWidth, kHeight);
    }
    void TearDown() {
        // The store outlives the scene while the decoder is a member of it, so a pointer left
        // behind would dangle. A decoder set by somebody else is not touched.
        if (engine::SpriteStore::Default().Decoder() == &decoder) {
            engine::SpriteStore::Default().SetDecoder(nullptr);
            // The plain tiles must not stand in for the real pictures of a later test.
            engine::SpriteStore::Default().Clear();
        }
        // The context was built on *root, so it has to go before that object is destroyed. The
        // root is still null when a test never called Build.
        context.reset();
        if (root) scene.Destroy(root);
        StopPlatform();
    }

    // A table of `seats` with the local player at `localSeat` (0: a spectator), and the board.
    void Build(std::int32_t seats, std::int32_t localSeat) {
        // The seat count is carried by the room's user limit, and the local seat by SetSlot
        // further down.
        auto table = std::make_shared<gameserver::Room>(10, "Masa10");
        table->SetMaxUsers(seats);
        rooms->game = table;
        smartFox->me = std::make_shared<gameserver::User>(7, "1007");
        root = scene.CreateObject("Bootstrap");
        root->Add<framework::Sounds>()->UseDefaultClips();
        root->Add<KolvarSounds>()->UseDefaultClips();
        // The canvas sits on the root itself, where the renderer finds it.
        canvas = root;
        canvas->Add<engine::Canvas>();
        // The shared framework bindings are listed first and the board's own last; the lambda is
        // needed because Bind hands over members of this scene.
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &framework::LocalizationConfig::Configure,
                       &framework::PersistenceServiceConfig::Configure,
                       &framework::RoutineRunnerServiceConfig::Configure,
                       &framework::ViewManagerConfig::Configure,
                       [this](inject::CommandBinder&, inject::InjectionBinder& in,
                              inject::MediationBinder& mediation) { Bind(in, mediation); }});
        views = Get<framework::IViewManagerService>();
        views->SetRoot(&canvas->Rect());
        views->SetBasePath("Kolvar");
        views->Lock<WaitingView>();
        ingame = Get<table::IIngameModel>();
        ingame->SetSlot(localSeat);
        model = Get<IKolvarModel>();
        // The listeners capture this scene and write to its members, so the context with its
        // signals must not be used after the scene is gone.
        Get<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef& clip, float) {
                // A request with a null clip has no name to record and is left out, so the list
                // can be shorter than the number of requests.
                if (clip) sounds.push_back(clip->name);
            });
        Get<table::GameStartedSignal>()->AddListener([this] { ++started; });
        Get<table::GameFinishedSignal>()->AddListener(
            [this](const gameserver::SFSObjectPtr&) { ++finished; });
        Get<table::IngameCleanAutoPlayCountSignal>()->AddListener([this] { ++cleanCounts; });
        Get<table::CreateDoubleSignal>()->AddListener(
            [this](std::int32_t state, const gameserver::SFSObjectPtr&) {
                doubleStates.push_back(state);
            });
    }

    void Bind(inject::InjectionBinder& in, inject::MediationBinder& mediation) {
        using inject::Sharing;
        // Bound as values and not as singletons, so the board works with the very objects the test
        // holds, and what it sends can be read from smartFox->sent.
        in.BindValue<connection::IRoomService>(rooms);
        in.BindValue<connection::ISmartFoxService>(smartFox);
        in.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>();
        in.BindSingleton<table::IngameActiveSlotChangedSignal>();
        in.BindSingleton<table::IIngameModel, table::IngameModel>();
        in.BindSingleton<IKolvarModel, KolvarModel>();
        in.BindSingleton<framework::PlayAudioSignal>();
        in.BindSingleton<framework::DestroyAlertViewWithIdSignal>();
        in.BindSingleton<KolvarSetFirstCardsSignal>();
        in.BindSingleton<KolvarSetMyCardsSignal>();
        in.BindSingleton<KolvarCardPlayedSignal>();
        in.BindSingleton<KolvarLastCardWinnerSignal>();
        in.BindSingleton<KolvarCardMoveNotAcceptedSignal>();
        in.BindSingleton<KolvarShowMiddleCardsSignal>();
        in.BindSingleton<table::GameStartingSignal>();
        in.BindSingleton<table::GameStartedSignal>();
        in.BindSingleton<table::GameFinishedReadySignal>();
        in.BindSingleton<table::GameFinishedSignal>();
        in.BindSingleton<table::IngameAutoPlaySignal>();
        in.BindSingleton<table::DestroyGameSignal>();
        in.BindSingleton<table::DoubleSignal>();
        in.BindSingleton<table::VSSignal>();
        in.BindSingleton<table::CreateDoubleSignal>();
        in.BindSingleton<table::CreateVSSignal>();
        in.BindSingleton<table::IngameCleanAutoPlayCountSignal>();
        // Bound to the recording subclass instead of GameViewMediator itself; without this
        // RecordedBoard::last would not be filled.
        mediation.Bind<GameView, RecordedBoard>();
        mediation.Bind<WaitingView, WaitingViewMediator>();
        mediation.Bind<HiddenCardsView, HiddenCardsViewMediator>();
    }

    // Opens the board and lets it register.
    GameViewMediator& OpenBoard() {
        board = views->Create<GameView>();
        // The mediator is dereferenced on the next line, so it must have registered by the end of
        // this frame.
        loop.AdvanceFrames(1);
        return *Board();
    }
    GameViewMediator* Board() const { return RecordedBoard::last.Get(); }

    template <typename T>
    std::shared_ptr<T> Get() {
        // The context exists only between Build and TearDown; calling this outside that span
        // dereferences null.
        return context->Injection().Get<T>();
    }
    void Advance(double seconds) { loop.Advance(seconds); }
    void Frames(int n = 1) { loop.AdvanceFrames(n); }

    static GameDetailsVOPtr FirstDeal(std::vector<std::int32_t> mine, std::int32_t next,
                                      std::vector<std::int32_t> desk, std::int32_t lastCard = 0) {
        auto s = std::make_shared<GameDetailsVO>();
        s->OwnCards = std::move(mine);
        s->NextSlot = next;
        s->DeskCards = std::move(desk);
        s->LastCard = lastCard;
        // A new GameDetailsVO has FirstTime off and FirstCardsTaken on, so both are turned round
        // here to describe an opening deal.
        s->FirstTime = true;
        s->FirstCardsTaken = false;
        s->DoubleRate = 2;
        return s;
    }

    std::size_t ChildrenOf(const base::Handle<engine::RectTransform>& rect) const {
        auto* r = rect.Get();
        // A handle whose object is gone counts as having no children, so the caller needs no check
        // of its own.
        return r ? r->Object().ChildCount() : 0;
    }
    // The cards lying in a stack (its special-capture row not counted).
    std::size_t StackCards(const base::Handle<engine::RectTransform>& rect) const {
        // The special-capture row is a child of the stack like the cards are, so it is recognised
        // by its tag; a stack with that row and three cards has four children and counts 3.
        auto* r = rect.Get();
        if (!r) return 0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < r->Object().ChildCount(); ++i)
            if (r->Object().Child(i)->Tag() != GameViewMediator::kKolvarContainerTag) ++n;
        return n;
    }
    // The face-up cards of a stack's special-capture row, by value.
    std::vector<std::int32_t> KolvarRow(const base::Handle<engine::RectTransform>& rect) const {
        std::vector<std::int32_t> out;
        auto* r = rect.Get();
        if (!r || r->Object().ChildCount() == 0) return out;
        // Relies on the row being the first child of the stack, whereas StackCards recognises it
        // by tag. Children of the row without a CardView are passed over.
        engine::SceneObject* row = r->Object().Child(0);
        for (std::size_t i = 0; i < row->ChildCount(); ++i)
            if (auto* c = row->Child(i)->Find<CardView>()) out.push_back(c->Card.Value);
        return out;
    }
    std::vector<std::int32_t> Values(Pos position) const {
        std::vector<std::int32_t> out;
        // Keeps the order CardsAt gives, so a test checks the order of a hand as well as its
        // contents.
        for (auto* c : Board()->CardsAt(position)) out.push_back(c->Card.Value);
        return out;
    }
    // The values of every card in the centre, in order.
    std::vector<std::int32_t> CentreValues() const {
        std::vector<std::int32_t> out;
        // Needs an open board, since the mediator and its view are dereferenced unchecked.
        // Children without a CardView are skipped, so the result can be shorter than the child
        // count.
        engine::SceneObject& centre = Board()->View->CenterCardContainer->Object();
        for (std::size_t i = 0; i < centre.ChildCount(); ++i)
            if (auto* c = centre.Child(i)->Find<CardView>()) out.push_back(c->Card.Value);
        return out;
    }
    // Every "$PC" the board sent, as (card, automatic).
    std::vector<std::pair<std::int32_t, bool>> SentPlays() const {
        std::vector<std::pair<std::int32_t, bool>> out;
        // The sent list holds requests of several types: get_if gives null for those that are no
        // extension request, and the command then narrows the rest to plays. Card 15 played
        // automatically comes out as (15, true).
        for (const auto& r : smartFox->sent)
            if (auto* e = std::get_if<gameserver::ExtensionRequest>(&r); e && e->command == "$PC")
                out.emplace_back(e->params->GetInt("cardNo"), e->params->GetBool("ap"));
        return out;
    }

    // The sprite store may hold this object's address from SetUp to TearDown, so the scene must
    // stay where it is in between.
    TileDecoder decoder;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    std::shared_ptr<table::IIngameModel> ingame;
    std::shared_ptr<IKolvarModel> model;
    // Made together with the scene, before Build, so a test can prepare both fakes first; Build
    // then sets the room and the user on them.
    std::shared_ptr<table::testing::CurrentTableRoomService> rooms =
        std::make_shared<table::testing::CurrentTableRoomService>();
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    GameView* board = nullptr;
    std::vector<std::string> sounds;
    // Build does not reset these, so they count from the construction of the scene.
    int started = 0, finished = 0, cleanCounts = 0;
    std::vector<std::int32_t> doubleStates;
};

}  // namespace kolvar::cardgame::testing
