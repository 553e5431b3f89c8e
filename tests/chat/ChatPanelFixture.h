/*
 * Builds chat records in the server's form, supplies recording objects for the services the panel
 * talks to, and joins them in one fixture. A test calls Open, passes a batch through Receive, and
 * then reads the lists, the alerts or the lines returned by Sent. Time moves only when `loop` is
 * advanced, since the platform's clock is the loop's own. SetUp and TearDown also reset
 * process-wide state, so a derived fixture calls the base SetUp before its own steps and the base
 * TearDown after them.
 */
#pragma once
// The global chat panel on a scene with the framework's view manager over a recording connection
// and recording profile neighbours; the layouts and sprites are the build's, the clock manual.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/ChatComponents.h"
#include "chat/ChatPanelViewMediator.h"
#include "chat/GlobalChatMessageCommand.h"
#include "chat/PrivateChatCommands.h"
#include "chat/PrivateChatViewMediator.h"
#include "framework/FrameworkComponents.h"
#include "framework/LibraryManager.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/UiTestDriver.h"
#include "platform/gameserver/Variable.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::chat::testing {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

// Keeps a line for each call and does nothing else, so a test sees who was named, how often and in
// which order. Of a profile only the user id is kept.
class RecordingNeighbours : public IChatNeighbours {
public:
    void OpenProfile(const std::string& userId, const std::string&, const std::string&,
                     const std::string&, bool, const std::string&, std::int32_t) override {
        profiles.push_back(userId);
    }
    void OpenReport(const std::string& userName) override { reports.push_back(userName); }
    void Block(const std::string& userId, bool status) override {
        // Gives "2002 add" for a block and "2002 remove" for its end, both in one list so that
        // their order shows.
        blocks.push_back(userId + (status ? " add" : " remove"));
    }
    std::vector<std::string> profiles, reports, blocks;
};

// A message record as the server sends it.
inline SFSObjectPtr Message(std::int32_t id, const std::string& userId, const std::string& text,
                            bool vip = false) {
    auto m = SFSObject::NewInstance();
    m->PutInt("id", id);
    m->PutUtfString("userId", userId);
    // The name follows from the id, "2002" giving "user2002", so tests can predict it in alert
    // texts.
    m->PutUtfString("screenName", "user" + userId);
    auto profile = SFSObject::NewInstance();
    profile->PutUtfString("thb", "http://127.0.0.1/p/" + userId + ".png");
    profile->PutUtfString("big", "");
    m->PutSFSObject("profile", profile);
    m->PutUtfString("Gender", "m");
    m->PutBool("isVip", vip);
    m->PutUtfString("m", text);
    return m;
}

// One row of the conversation list, with an empty profile and no VIP mark.
inline SFSObjectPtr Conversation(const std::string& userId, std::int32_t unread,
                                 bool online = true) {
    auto c = SFSObject::NewInstance();
    c->PutUtfString("userId", userId);
    c->PutUtfString("screenName", "user" + userId);
    c->PutSFSObject("profile", SFSObject::NewInstance());
    c->PutUtfString("Gender", "f");
    c->PutBool("isVip", false);
    c->PutBool("online", online);
    // The remainder keeps the text at five characters for larger counts: 12 unread gives "12:02".
    c->PutUtfString("lct", "12:0" + std::to_string(unread % 10));
    c->PutInt("uc", unread);
    return c;
}

// A "finish" batch has no "messages" key, and the messages passed with it are dropped. Other types
// carry the array even when it is empty, so an empty "center" batch differs from one without the
// key.
inline SFSObjectPtr PublicBatch(const std::string& type,
                                const std::vector<SFSObjectPtr>& messages) {
    auto pub = SFSObject::NewInstance();
    pub->PutUtfString("type", type);
    if (type != "finish") {
        auto arr = SFSArray::NewInstance();
        for (const auto& m : messages) arr->AddSFSObject(m);
        pub->PutSFSArray("messages", arr);
    }
    auto data = SFSObject::NewInstance();
    data->PutSFSObject("public", pub);
    return data;
}

// "private" with the given "ul" entries.
inline SFSObjectPtr PrivateBatch(const std::vector<SFSObjectPtr>& entries) {
    // Takes plain rows from Conversation as well as entries from ConversationBatch; of the two,
    // only the latter carry a "type".
    auto ul = SFSArray::NewInstance();
    for (const auto& e : entries) ul->AddSFSObject(e);
    auto priv = SFSObject::NewInstance();
    priv->PutSFSArray("ul", ul);
    auto data = SFSObject::NewInstance();
    data->PutSFSObject("private", priv);
    return data;
}

// A conversation batch for a partner: its row's keys, "type", "b" and messages.
inline SFSObjectPtr ConversationBatch(const std::string& type, const std::string& userId,
                                      const std::vector<SFSObjectPtr>& messages,
                                      bool blocked = false) {
    // The row starts with an unread count of 0, so a test that wants a badge beside the messages
    // has to put "uc" again.
    auto e = Conversation(userId, 0);
    e->PutUtfString("type", type);
    e->PutBool("b", blocked);
    if (type != "finish") {
        auto arr = SFSArray::NewInstance();
        for (const auto& m : messages) arr->AddSFSObject(m);
        e->PutSFSArray("messages", arr);
    }
    return e;
}

// Holds conversations the test puts in, and records what the windows send.
class StoringChatService : public connection::IChatService {
public:
    using R = connection::ChatSendResult;
    // The overloads that take a room or a user object record nothing and report None. Only those
    // that take a user id write to `sent`, so a message that leaves by another overload does not
    // show there.
    R Send(const connection::RoomVOPtr&, const std::string&) override { return R::None; }
    R Send(const gameserver::RoomPtr&, const std::string&) override { return R::None; }
    R Send(const gameserver::UserPtr&, const std::string&) override { return R::None; }
    R Send(const std::string& userId, const std::string& message) override {
        sent.push_back(userId + ": " + message);
        // Reports success whatever the text or the pace, so the caller goes on as after a
        // delivered message.
        return R::Sent;
    }
    R SendVibration(const gameserver::UserPtr&) override { return R::None; }
    R SendVibration(const std::string& id) override {
        sent.push_back(id + ": buzz");
        return R::Sent;
    }
    // Hands out the map itself, not a copy: callers see what a test puts into `chats`, and their
    // changes stay in it.
    PrivateChats& GetPrivateChats() override { return chats; }
    connection::PrivateChatVOPtr GetPrivateChat(const gameserver::UserPtr& u) const override {
        // Chats are keyed by user id, and the user's name serves as that id here: `me` is number 7
        // but is named "1007". A null user gives a null chat.
        return u ? GetPrivateChat(u->Name()) : nullptr;
    }
    connection::PrivateChatVOPtr GetPrivateChat(const std::string& id) const override {
        // A lookup with find leaves the map as it is, so asking for an unknown partner does not
        // create a chat.
        auto it = chats.find(id);
        return it == chats.end() ? nullptr : it->second;
    }
    void AddPrivateChat(const gameserver::UserPtr& from, const gameserver::UserPtr&,
                        const std::string& message, const gameserver::SFSObjectPtr&) override {
        // Only the text is noted; no chat appears in `chats`. A null sender leaves the part before
        // the colon empty.
        added.push_back((from ? from->Name() : "") + ": " + message);
    }
    void ClearChat(const gameserver::UserPtr& u) override {
        if (u) ClearChat(u->Name());
    }
    void ClearChat(const std::string& id) override { chats.erase(id); }
    void ClearChats() override { chats.clear(); }
    PrivateChats chats;
    std::vector<std::string> sent, added;
};

// Lets a test choose the current room. `salon` starts null, so there is none until a test sets
// one.
class SalonRooms : public table::testing::RecordingRooms {
public:
    gameserver::RoomPtr CurrentRoom() const override { return salon; }
    gameserver::RoomPtr salon;
};

// Counts the responses that reach it: a row after the one under test in the sequence.
struct CountingResponse : connection::ResponseCommand {
    // Static, because the command is bound by type and a test holds no instance to ask. SetUp does
    // not reset it, so a test sets it to 0 or compares it with an earlier value.
    static inline int runs = 0;
    void Execute() override { ++runs; }
};

class ChatPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The root context, the mediator handle and the lock are shared by the whole process, so
        // they are reset before anything is built. TearDown leaves the lock alone; without the
        // line here, a test that ends with a request pending could pass its lock on to the next.
        inject::Context::ResetRootForTests();
        framework::SOManager::chatPanelViewMediator = {};
        IChatPanelHost::privateRefreshLock = false;
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().Clear();
        // The store is given a pointer to a member of this fixture, which TearDown takes back
        // before the member is destroyed.
        engine::SpriteStore::Default().SetDecoder(&decoder);
        framework::LibraryManager::loadAssets();
        framework::RegisterFrameworkComponents();
        RegisterChatComponents();
        auto& platform = framework::Platform::Current();
        // A fresh value drops whatever an earlier test had set. The pointers assigned next lead to
        // members of this fixture, so they too must be cleared in TearDown.
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.clock = &loop.Clock();
        // The screens show their source texts, which the tests read.
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
        scene.SetScreenSize(1280, 720);
        events.Attach(loop, queue);
        root = scene.CreateObject("Bootstrap");
        root->Add<engine::Canvas>();
        // The name "1007", not the number 7, marks the user's own messages: tests send records
        // with that userId to get rows on the user's side.
        smartFox->me = std::make_shared<gameserver::User>(7, "1007", true);
        smartFox->me->SetVariable(gameserver::Variable::String("screenName", "Alice"));
        // The connection, the rooms, the neighbours and the chat service are bound by value to
        // objects this fixture also holds. The panel and the test thus share each instance, and
        // what the panel does can be read from the members.
        context = std::make_unique<inject::Context>(
            *root,
            std::vector<inject::ConfigureFn>{
                &framework::LocalizationConfig::Configure,
                &framework::RoutineRunnerServiceConfig::Configure,
                &framework::ViewManagerConfig::Configure,
                [this](inject::CommandBinder& c, inject::InjectionBinder& i,
                       inject::MediationBinder& m) {
                    i.BindSingleton<connection::SmartFoxExtensionResponseSignal>();
                    // The counter stands second in the sequence, so `runs` tells whether a
                    // response got past VibrationReceivedCommand.
                    c.Bind<connection::SmartFoxExtensionResponseSignal, VibrationReceivedCommand,
                           CountingResponse>(inject::BindingKind::Sequence);
                    i.BindValue<connection::ISmartFoxService>(smartFox);
                    i.BindValue<connection::IRoomService>(rooms);
                    i.BindValue<IChatNeighbours>(neighbours);
                    i.BindValue<connection::IChatService>(chat);
                    i.BindSingleton<connection::ShowChatResultMessageSignal>();
                    i.BindSingleton<CloseUsersChatPanelSignal>();
                    i.BindSingleton<SwitchToUsersChatPanelSignal>();
                    i.BindSingleton<PrivateMessageSignal>();
                    i.BindSingleton<VibrationReceivedSignal>();
                    i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>();
                    i.BindSingleton<connection::SmartFoxUserExitRoomSignal>();
                    m.Bind<PrivateChatView, PrivateChatViewMediator>();
                    m.Bind<PrivateChatUserItemView, PrivateChatUserItemViewMediator>();
                    i.BindSingleton<framework::PlayAudioSignal>();
                    i.BindSingleton<framework::ShowAlertSignal>();
                    i.BindSingleton<framework::SystemMessageSignal>();
                    i.BindSingleton<table::GlobalChatMessageSignal>();
                    i.BindSingleton<UserBlockedSignal>();
                    m.Bind<ChatPanelView, ChatPanelViewMediator>();
                }});
        views = context->Injection().Get<framework::IViewManagerService>();
        // Open creates its panel through this service, so the root is set before a test body runs.
        views->SetRoot(&root->Rect());
        // Keeping the alerts lets a test read their texts and answer them by calling a button's
        // OnClicked, with no alert window on the scene.
        context->Injection().Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& a) { alerts.push_back(a); });
        // Only the number of sounds is kept, enough to show that a press was ignored.
        context->Injection().Get<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef&, float) { ++sounds; });
    }
    void TearDown() override {
        // The context goes first, while the scene and the services bound in it still exist. The
        // frame after Destroy runs before the platform is reset, so work left for that frame still
        // finds its clock and tweens.
        context.reset();
        scene.Destroy(root);
        loop.AdvanceFrames(1);
        framework::Platform::Current() = framework::Platform{};
        framework::SOManager::chatPanelViewMediator = {};
        inject::Context::ResetRootForTests();
        engine::SpriteStore::Default().Clear();
        engine::SpriteStore::Default().SetDecoder(nullptr);
    }

    // Opens the panel on `userId` and runs past its delayed opening and slide.
    ChatPanelView* Open(const std::string& userId = "") {
        // The id is set before time moves, because the delayed opening reads it: "" opens the
        // public tab, "0" the private tab with no partner chosen, and "2002" the private tab on
        // that partner. The result is null if no panel could be created.
        view = views->Create<ChatPanelView>();
        if (view) view->UserId = userId;
        loop.Advance(0.6);
        return view;
    }
    // The panel open on the public list with three messages (ids 101-103) settled, and nothing
    // sent left to read: where the pull tests start.
    void OpenOnThreePublicMessages() {
        // A failed assertion leaves only this helper, not the test that called it, so callers
        // check HasFatalFailure before going on.
        ASSERT_NE(Open(), nullptr);
        std::vector<SFSObjectPtr> batch;
        for (int i = 1; i <= 3; ++i) batch.push_back(Message(100 + i, "2002", "m"));
        Receive(PublicBatch("center", batch));
        loop.Advance(1);
        // Discards the opening request, so the next call shows only what the test itself caused.
        Sent();
    }
    ChatPanelViewMediator* Mediator() const {
        // `view` keeps its value after a panel is destroyed, so this may be called before the
        // first Open or while a panel is open, but not in between.
        return view ? dynamic_cast<ChatPanelViewMediator*>(view->ViewMediator()) : nullptr;
    }
    // The server's batch, through the response command as the client routes it.
    void Receive(const SFSObjectPtr& data) {
        // The command is run by hand, with the signal taken from the context so that it is the
        // instance the panel's mediator listens to. Two frames follow for the lists to take up the
        // change.
        GlobalChatMessageCommand command;
        command.GlobalChatMessage = context->Injection().Get<table::GlobalChatMessageSignal>();
        command.SetValues("$GCM", data, nullptr);
        command.Execute();
        loop.AdvanceFrames(2);
    }
    // The extension requests sent since the last call, as "command key=value ...".
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // Requests of other kinds are left out of the result but cleared with the rest, so a
        // second call straight after gives an empty list.
        for (const auto& r : smartFox->sent)
            if (const auto* e = std::get_if<gameserver::ExtensionRequest>(&r))
                out.push_back(Line(*e));
        smartFox->sent.clear();
        return out;
    }
    // Keys are written in the order of the list below, whatever order the request holds them in,
    // so the expected text is stable: "m" comes before "receiverId" in "$PCM m=hi
    // receiverId=2002". A key that is not listed is silently left out, so a new parameter must be
    // added there before a test can check it. A request without parameters gives the bare command.
    static std::string Line(const gameserver::ExtensionRequest& e) {
        std::string line = e.command;
        if (!e.params) return line;
        for (const char* key : {"open", "userId", "id", "m", "receiverId", "v", "cmd", "mid", "t",
                                "p", "blockedId"}) {
            if (!e.params->ContainsKey(key)) continue;
            line += std::string(" ") + key + "=";
            // The type is read without a check, which relies on the ContainsKey test above.
            switch (*e.params->GetType(key)) {
                case gameserver::SFSDataType::Bool:
                    line += e.params->GetBool(key) ? "true" : "false";
                    break;
                case gameserver::SFSDataType::Int:
                    line += std::to_string(e.params->GetInt(key));
                    break;
                default:
                    // Whatever is neither Bool nor Int is read as text, so a listed key of another
                    // type needs its own case.
                    line += e.params->GetUtfString(key);
            }
        }
        return line;
    }
    // The messages of a list, in display order.
    static std::vector<std::string> Texts(const ChatPanelScroll& list) {
        // Reads the records rather than the row views, so messages scrolled out of sight count
        // too.
        std::vector<std::string> out;
        for (const auto& m : list.chatItemList) out.push_back(m.Message());
        return out;
    }

    // Members are built in this order, and several are constructed from ones above them: `loop`
    // from `scene`, `frameTweens` from `loop` and `tweens`, `driver` from `loop` and `queue`.
    // Moving one above what it needs would hand it an object not yet built.
    table::testing::BlankDecoder decoder;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
    engine::SceneObject* root = nullptr;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<SalonRooms> rooms = std::make_shared<SalonRooms>();
    std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<StoringChatService> chat = std::make_shared<StoringChatService>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    ChatPanelView* view = nullptr;
    std::vector<framework::AlertVOPtr> alerts;
    int sounds = 0;
};

}  // namespace kolvar::chat::testing
