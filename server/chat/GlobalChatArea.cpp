/*
 * Runs one public channel for the zone and private conversations between pairs of accounts. Each
 * request handler checks its parameters, changes the stored messages, marks or counts, and answers
 * with "$GCM" records put together by the shared builders. Public messages reach the users whose
 * panel is open; private ones reach both sides if they are in the zone, and otherwise wait in the
 * store with an unread count. Public and private messages draw on one rising id, which paging,
 * deletion and complaints depend on. The state is cleared with a new scenario and saved and loaded
 * with the zone.
 */
#include "server/chat/GlobalChatArea.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

// The most messages one "center" or "top" answer carries.
constexpr size_t kBatch = 50;
// What the store keeps, oldest dropped first: a long offline run must not grow without end.
constexpr size_t kPublicKept = 10000;
// Counted for each pair, with both sides' messages together.
constexpr size_t kConversationKept = 1000;
constexpr std::int64_t kVibrationIntervalMs = 5000;

// Counts the bytes that start a character, so the chat limit is in characters and not bytes: "şa"
// is three bytes but counts as 2.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// One stored message, public or private. An empty receiver marks a public one, and Load relies on
// that to pass over private entries that name nobody.
struct Message {
    std::int32_t id = 0;
    std::string from;  // server user name
    std::string to;    // private messages only
    std::string text;
    bool vibration = false;
    std::int64_t unixSeconds = 0;
};

// Has to be owned by a shared_ptr before Install is called, because Install takes a shared pointer
// to itself for the handlers.
class GlobalChat : public std::enable_shared_from_this<GlobalChat> {
public:
    explicit GlobalChat(Zone& zone) : zone_(zone) {}
    void Install();

private:
    using Pair = std::pair<std::string, std::string>;
    // Puts the two names in order, so Key("b", "a") and Key("a", "b") both give {"a", "b"} and the
    // two sides share one history. The maps keyed by viewer or sender have a direction and must
    // not use it.
    static Pair Key(const std::string& a, const std::string& b) {
        return a < b ? Pair{a, b} : Pair{b, a};
    }
    // Returns nothing, which lets a handler refuse and leave in one statement with return
    // Log(...). The user is not told.
    void Log(const User& user, const std::string& cmd, const std::string& why) {
        zone_.Log(cmd + " from " + user.name + " refused: " + why);
    }

    SFSObjectPtr Record(const Message& m, bool isPrivate);
    SFSObjectPtr Conversation(const std::string& viewer, const std::string& partner);
    SFSArrayPtr Batch(const std::vector<const Message*>& messages, bool isPrivate);
    std::vector<const Message*> Visible(const std::string& viewer, const std::string& partner);
    void SendPublic(User& to, const std::string& type, const std::vector<const Message*>& batch);
    void SendCenter(User& user, const std::string& partner, bool withBlocked);
    void PushUnread(const std::string& user);
    // The checks of a private message; the refusal notice goes out here.
    bool MayMessage(User& user, const std::string& receiver, const std::string& cmd);

    void Open(ExtensionRequest& r);
    void Post(ExtensionRequest& r);
    void PostPrivate(ExtensionRequest& r);
    void Switch(ExtensionRequest& r);
    void Delete(ExtensionRequest& r);
    void Command(ExtensionRequest& r);
    void Complain(ExtensionRequest& r);
    void Vibrate(ExtensionRequest& r);

    void Clear();
    Json Save() const;
    void Load(const Json& j);

    Zone& zone_;
    std::vector<Message> public_;
    // Keyed through Key(), with each conversation in order of rising id.
    std::map<Pair, std::vector<Message>> private_;
    std::map<Pair, std::int32_t> clearedUpTo_;    // (viewer, partner) -> last deleted id
    std::map<Pair, std::int32_t> unread_;         // (viewer, partner) -> count
    std::map<Pair, std::int64_t> lastVibration_;  // (sender, receiver) -> ms
    // Decides who receives public messages as they come and who may post them. Private messages do
    // not look at it.
    std::set<std::string> open_;                  // users with the panel open
    bool channelOpen_ = true;
    // Shared by public and private messages, so an id names one message in the whole store.
    std::int32_t nextId_ = 1;
    std::vector<Json> complaints_;
};

SFSObjectPtr GlobalChat::Record(const Message& m, bool isPrivate) {
    auto p = SFSObject::NewInstance();
    User* u = zone_.FindUserByName(m.from);
    Account* a = zone_.FindAccount(m.from);
    p->PutInt("id", m.id);
    p->PutUtfString("userId", m.from);
    // The live user's variables come first, then the stored account, then the bare user name, so
    // messages from someone offline or no longer known can still be shown.
    p->PutUtfString("screenName", u ? u->StringVar("screenName") : a ? a->screenName : m.from);
    auto profile = u ? u->ObjectVar("profile") : nullptr;
    // The profile is copied into the record. A sender who is not in the zone gets empty picture
    // addresses, so both keys are present either way.
    p->PutSFSObject(
        "profile", profile ? std::make_shared<SFSObject>(*profile) : [] {
            auto e = SFSObject::NewInstance();
            e->PutUtfString("thb", "");
            e->PutUtfString("big", "");
            return e;
        }());
    p->PutUtfString("Gender", u ? u->StringVar("Gender") : a ? a->gender : "m");
    p->PutBool("isVip", a && (a->vip || a->vipSuper));
    p->PutUtfString("m", m.text);
    if (isPrivate) p->PutBool("v", m.vibration);
    return p;
}

SFSArrayPtr GlobalChat::Batch(const std::vector<const Message*>& messages, bool isPrivate) {
    auto array = SFSArray::NewInstance();
    for (const Message* m : messages) array->AddSFSObject(Record(*m, isPrivate));
    return array;
}

// The messages of a conversation that the viewer has not deleted, oldest first. The pointers lead
// into private_ and hold only until that conversation changes, so callers use them at once.
std::vector<const Message*> GlobalChat::Visible(const std::string& viewer,
                                                const std::string& partner) {
    std::vector<const Message*> out;
    auto it = private_.find(Key(viewer, partner));
    if (it == private_.end()) return out;
    // A viewer who deleted nothing reads 0 here, and since ids start at 1 that hides nothing. With
    // 7, messages from id 8 on are shown.
    const std::int32_t cleared = clearedUpTo_[{viewer, partner}];
    for (const Message& m : it->second)
        if (m.id > cleared) out.push_back(&m);
    return out;
}

namespace {

// The last chat time as the conversation row shows it: hours and minutes (UTC).
std::string ClockTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[8];
    std::strftime(buffer, sizeof buffer, "%H:%M", &tm);
    return buffer;
}

}  // namespace

// Builds the row as one side sees it: the last chat time and the unread count belong to the
// viewer, while the name, picture and online state are the partner's.
SFSObjectPtr GlobalChat::Conversation(const std::string& viewer, const std::string& partner) {
    auto p = SFSObject::NewInstance();
    User* u = zone_.FindUserByName(partner);
    Account* a = zone_.FindAccount(partner);
    p->PutUtfString("userId", partner);
    p->PutUtfString("screenName", u ? u->StringVar("screenName") : a ? a->screenName : partner);
    auto profile = u ? u->ObjectVar("profile") : nullptr;
    p->PutSFSObject("profile",
                    profile ? std::make_shared<SFSObject>(*profile) : SFSObject::NewInstance());
    p->PutUtfString("Gender", u ? u->StringVar("Gender") : a ? a->gender : "m");
    p->PutBool("isVip", a && (a->vip || a->vipSuper));
    // Being in the zone is not enough: a user whose session is 0 is shown as offline.
    p->PutBool("online", u != nullptr && u->session != 0);
    const auto visible = Visible(viewer, partner);
    // Taken from the visible messages, so the time is blank once the viewer has deleted the
    // conversation and nothing new has come.
    p->PutUtfString("lct", visible.empty() ? "" : ClockTime(visible.back()->unixSeconds));
    p->PutInt("uc", unread_[{viewer, partner}]);
    return p;
}

void GlobalChat::SendPublic(User& to, const std::string& type,
                            const std::vector<const Message*>& batch) {
    auto pub = SFSObject::NewInstance();
    pub->PutUtfString("type", type);
    // "finish" tells the panel that nothing older is left and carries no list.
    if (type != "finish") pub->PutSFSArray("messages", Batch(batch, false));
    auto p = SFSObject::NewInstance();
    p->PutSFSObject("public", pub);
    zone_.SendExtension(to, "$GCM", p);
}

void GlobalChat::SendCenter(User& user, const std::string& partner, bool withBlocked) {
    auto visible = Visible(user.name, partner);
    // Keeps the newest 50: of 120 visible messages the first 70 are dropped.
    if (visible.size() > kBatch) visible.erase(visible.begin(), visible.end() - kBatch);
    auto entry = Conversation(user.name, partner);
    entry->PutUtfString("type", "center");
    entry->PutSFSArray("messages", Batch(visible, true));
    if (withBlocked) {
        Account* mine = zone_.FindAccount(user.name);
        Account* theirs = zone_.FindAccount(partner);
        // True when either side blocks the other, so the viewer cannot tell from it which one
        // does.
        entry->PutBool("b",
                       (mine && mine->Blocks(partner)) || (theirs && theirs->Blocks(user.name)));
    }
    auto ul = SFSArray::NewInstance();
    ul->AddSFSObject(entry);
    auto priv = SFSObject::NewInstance();
    priv->PutSFSArray("ul", ul);
    auto p = SFSObject::NewInstance();
    p->PutSFSObject("private", priv);
    zone_.SendExtension(user, "$GCM", p);
}

// Adds up the user's unread messages over all partners and sends the total. For a user who is not
// in the zone it does nothing, and the counts stay in unread_.
void GlobalChat::PushUnread(const std::string& userName) {
    User* u = zone_.FindUserByName(userName);
    if (!u) return;
    std::int32_t total = 0;
    for (const auto& [key, count] : unread_)
        if (key.first == userName) total += count;
    auto current = u->ObjectVar("nc");
    // Works on a copy of the present variable so that its other counts survive; only "umc" is
    // replaced.
    auto nc = current ? std::make_shared<SFSObject>(*current) : SFSObject::NewInstance();
    nc->PutUtfString("umc", std::to_string(total));
    if (!nc->ContainsKey("ucc")) nc->PutUtfString("ucc", "0");
    zone_.SetUserVariables(*u, {{"nc", SFSValue::Object(nc), true}});
    auto push = SFSObject::NewInstance();
    push->PutSFSObject("nc", nc);
    zone_.SendExtension(*u, "$UVU", push);
}

// Used by private messages and vibrations alike. The order of the checks decides which reason the
// sender sees first, and two of the refusals are only logged, so the sender gets no notice.
bool GlobalChat::MayMessage(User& user, const std::string& receiver, const std::string& cmd) {
    User* to = zone_.FindUserByName(receiver);
    Account* theirs = zone_.FindAccount(receiver);
    // The receiver needs an account but need not be signed in, which is how messages reach people
    // who are offline.
    if (!theirs || receiver == user.name) {
        Log(user, cmd, "no such receiver");
        return false;
    }
    // A missing user, a missing settings object or a missing key all count as 1, meaning private
    // chat is on.
    auto setting = [](const User* u, const char* key) {
        auto settings = u ? u->ObjectVar("settings") : nullptr;
        return settings ? settings->GetInt(key, 1) : 1;
    };
    Account* mine = zone_.FindAccount(user.name);
    // Private chat is closed from 2 upwards, while Post refuses any value but 0. A user with 1 is
    // therefore silenced in public but can still write privately.
    if (user.IntVar("isSilent") >= 2) {
        zone_.Notice(user,
                     "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
        return false;
    }
    if (setting(&user, "privateChat") == 0) {
        zone_.Notice(
            user,
            "Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini açmalısınız.");
        return false;
    }
    // A receiver in the zone is judged by the live variable, one who is away by the settings
    // stored in the account.
    if (setting(to, "privateChat") == 0 ||
        (!to && theirs->settings.is_object() && theirs->settings.value("privateChat", 1) == 0)) {
        Log(user, cmd, "the receiver has private chat off");
        return false;
    }
    if (mine && mine->Blocks(receiver)) {
        zone_.Notice(user, "Sohbet edebilmeniz için kişinin engelini kaldırmalısınız.");
        return false;
    }
    if (theirs->Blocks(user.name)) {
        zone_.Notice(user, "Sizi engellediği için bu kişiyle sohbet edemezsiniz.");
        return false;
    }
    if (to && zone_.AtSameTable(user, *to)) {
        zone_.Notice(
            user,
            "Bu oyuncu ile aynı masada bulunduğunuz için özel mesaj özelliğini kullanamazsınız!");
        return false;
    }
    const bool vip = mine && (mine->vip || mine->vipSuper);
    // VIPs skip this limit. For others 29 games are refused and 30 pass; a sender without an
    // account counts as 0.
    if (!vip && (mine ? mine->playedGames : 0) < 30) {
        zone_.Notice(user,
                     "Oyun sayınız 30 altında olduğu için bu özelliği kullanamazsınız. VIP satın "
                     "alarak bu limiti kaldırabilirsiniz.",
                     Json{{"store", 3}});
        return false;
    }
    return true;
}

// "$OCGC" {"open": true, "userId"} / {"open": false}
void GlobalChat::Open(ExtensionRequest& r) {
    const auto open = r.params.TryGetBool("open");
    if (!open) return Log(r.user, r.cmd, "no bool open");
    if (!*open) {
        open_.erase(r.user.name);
        return;
    }
    open_.insert(r.user.name);
    std::vector<const Message*> latest;
    // Starts at the 50th message from the end: with 120 stored, at index 70. The size test is
    // needed because 10 - 50 would wrap round to a huge unsigned number.
    for (size_t i = public_.size() > kBatch ? public_.size() - kBatch : 0; i < public_.size(); ++i)
        latest.push_back(&public_[i]);
    SendPublic(r.user, "center", latest);
    auto ul = SFSArray::NewInstance();
    for (const auto& [key, messages] : private_) {
        if (key.first != r.user.name && key.second != r.user.name) continue;
        const std::string partner = key.first == r.user.name ? key.second : key.first;
        // Leaves out conversations the user has deleted and that have had no message since.
        if (Visible(r.user.name, partner).empty()) continue;
        ul->AddSFSObject(Conversation(r.user.name, partner));
    }
    auto priv = SFSObject::NewInstance();
    priv->PutSFSArray("ul", ul);
    auto p = SFSObject::NewInstance();
    p->PutSFSObject("private", priv);
    zone_.SendExtension(r.user, "$GCM", p);
    const std::string partner = r.params.GetUtfString("userId");
    // The chosen conversation follows the list of rows. Unlike Switch, this does not reset its
    // unread count and leaves out the block flag.
    if (!partner.empty() && zone_.FindAccount(partner)) SendCenter(r.user, partner, false);
}

// "$GCM" {"m"}: a public message; {"id"}: the 50 older than that id.
void GlobalChat::Post(ExtensionRequest& r) {
    // An "id" makes this a request for older messages, and any text sent with it is ignored.
    // Paging works with the panel closed, the channel shut or the user silenced, as those checks
    // come later.
    if (const auto older = r.params.TryGetInt("id")) {
        std::vector<const Message*> batch;
        for (const Message& m : public_)
            if (m.id < *older) batch.push_back(&m);
        // Ids rise along the list, so the last 50 matches are the ones just before the given id:
        // with ids 1 to 200 and an "id" of 151, messages 101 to 150 are sent.
        if (batch.size() > kBatch) batch.erase(batch.begin(), batch.end() - kBatch);
        SendPublic(r.user, batch.empty() ? "finish" : "top", batch);
        return;
    }
    const auto text = r.params.TryGetUtfString("m");
    if (!text || text->empty() || CodePoints(*text) > zone_.Settings().chatMaxChars)
        return Log(r.user, r.cmd, "no text, or too long");
    if (!open_.count(r.user.name)) return Log(r.user, r.cmd, "the panel is not open");
    if (!channelOpen_) {
        zone_.Notice(r.user, "Salon sohbeti adminler tarafından kapatılmıştır.");
        return;
    }
    if (r.user.IntVar("isSilent") != 0) {
        zone_.Notice(r.user,
                     "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
        return;
    }
    // The oldest message goes before the new one is added, and before a pointer is taken to it,
    // since both steps can move the stored messages.
    if (public_.size() >= kPublicKept) public_.erase(public_.begin());
    public_.push_back({nextId_++, r.user.name, "", *text, false, zone_.Clock().UnixSeconds()});
    const std::vector<const Message*> one{&public_.back()};
    // The sender's panel shows its own copy already; the stored record comes back to it only in
    // later "center" and "top" batches.
    for (const std::string& name : open_)
        if (name != r.user.name)
            if (User* u = zone_.FindUserByName(name)) SendPublic(*u, "bottom", one);
}

// "$PCM" {"receiverId", "m", "v"}
void GlobalChat::PostPrivate(ExtensionRequest& r) {
    const auto receiver = r.params.TryGetUtfString("receiverId");
    const auto text = r.params.TryGetUtfString("m");
    if (!receiver || !text || text->empty() || CodePoints(*text) > zone_.Settings().chatMaxChars)
        return Log(r.user, r.cmd, "no receiver or text, or too long");
    if (!MayMessage(r.user, *receiver, r.cmd)) return;
    // Reached only after the checks have passed, so a refused message leaves no empty conversation
    // behind.
    auto& conversation = private_[Key(r.user.name, *receiver)];
    if (conversation.size() >= kConversationKept) conversation.erase(conversation.begin());
    conversation.push_back({nextId_++, r.user.name, *receiver, *text, r.params.GetBool("v"),
                            zone_.Clock().UnixSeconds()});
    const Message& m = conversation.back();
    // Raised before the rows are built, so the receiver's row already includes this message. It
    // counts for a receiver who is offline too.
    unread_[{*receiver, r.user.name}] += 1;
    // Runs once for each side with the roles swapped, because each row is built from its viewer's
    // own counts and deletions.
    for (const auto& [viewer, partner] :
         {std::pair{r.user.name, *receiver}, std::pair{*receiver, r.user.name}}) {
        User* u = zone_.FindUserByName(viewer);
        if (!u) continue;
        auto entry = Conversation(viewer, partner);
        // The sender's panel shows its own copy already: it gets the conversation's row only (a
        // plain record, so its last chat time follows and a new conversation gets its row).
        if (viewer != r.user.name) {
            entry->PutUtfString("type", "bottom");
            auto messages = SFSArray::NewInstance();
            messages->AddSFSObject(Record(m, true));
            entry->PutSFSArray("messages", messages);
        }
        auto ul = SFSArray::NewInstance();
        ul->AddSFSObject(entry);
        auto priv = SFSObject::NewInstance();
        priv->PutSFSArray("ul", ul);
        auto p = SFSObject::NewInstance();
        p->PutSFSObject("private", priv);
        zone_.SendExtension(*u, "$GCM", p);
    }
    // Only the receiver's total has changed; the sender's unread messages are untouched.
    PushUnread(*receiver);
}

// "$SPC" {"userId"} / {"userId", "id"}
void GlobalChat::Switch(ExtensionRequest& r) {
    const auto partner = r.params.TryGetUtfString("userId");
    if (!partner || !zone_.FindAccount(*partner)) return Log(r.user, r.cmd, "no such user");
    // Asking for older messages only reads: the unread count is left alone and "finish" comes back
    // when there are none.
    if (const auto older = r.params.TryGetInt("id")) {
        std::vector<const Message*> batch;
        for (const Message* m : Visible(r.user.name, *partner))
            if (m->id < *older) batch.push_back(m);
        if (batch.size() > kBatch) batch.erase(batch.begin(), batch.end() - kBatch);
        auto entry = Conversation(r.user.name, *partner);
        entry->PutUtfString("type", batch.empty() ? "finish" : "top");
        if (!batch.empty()) entry->PutSFSArray("messages", Batch(batch, true));
        auto ul = SFSArray::NewInstance();
        ul->AddSFSObject(entry);
        auto priv = SFSObject::NewInstance();
        priv->PutSFSArray("ul", ul);
        auto p = SFSObject::NewInstance();
        p->PutSFSObject("private", priv);
        zone_.SendExtension(r.user, "$GCM", p);
        return;
    }
    // Cleared before the answer is built, so the row in it shows 0 unread. The new total follows
    // last.
    unread_.erase({r.user.name, *partner});
    SendCenter(r.user, *partner, true);
    PushUnread(r.user.name);
}

// "$DPM" {"userId"}: the conversation goes for the sender only.
void GlobalChat::Delete(ExtensionRequest& r) {
    const auto partner = r.params.TryGetUtfString("userId");
    if (!partner) return Log(r.user, r.cmd, "no userId");
    auto it = private_.find(Key(r.user.name, *partner));
    if (it == private_.end() || it->second.empty()) return;
    // No message is removed, since the partner still sees them. The mark moves to the newest id:
    // after deleting at 42, the viewer sees a message again from 43 on.
    clearedUpTo_[{r.user.name, *partner}] = it->second.back().id;
    unread_.erase({r.user.name, *partner});
    PushUnread(r.user.name);
}

// "$GCC" {"cmd": "#temizle" | "#kapat" | "#ac"}: staff only.
void GlobalChat::Command(ExtensionRequest& r) {
    if (!IsStaff(r.user.privilege)) return Log(r.user, r.cmd, "not staff");
    const std::string cmd = r.params.GetUtfString("cmd");
    // Clearing does not reset the ids, so later messages still get higher ones. None of these
    // commands sends anything to open panels, and a closed channel stops staff from posting as
    // well.
    if (cmd == "#temizle")
        public_.clear();
    else if (cmd == "#kapat")
        channelOpen_ = false;
    else if (cmd == "#ac")
        channelOpen_ = true;
    else
        Log(r.user, r.cmd, "unknown command " + cmd);
}

// "$SCC" {"mid", "t" >= 1, "p": bool private}
void GlobalChat::Complain(ExtensionRequest& r) {
    const auto mid = r.params.TryGetInt("mid");
    const auto t = r.params.TryGetInt("t");
    const bool isPrivate = r.params.GetBool("p");
    if (!mid || !t || *t < 1) return Log(r.user, r.cmd, "mid and t >= 1 needed");
    const Message* found = nullptr;
    if (!isPrivate) {
        for (const Message& m : public_)
            if (m.id == *mid) found = &m;
    } else {
        // Private messages are searched only in the complainer's own conversations, so an id from
        // someone else's is reported as not found. Those the complainer has deleted are still
        // found.
        for (const auto& [key, messages] : private_)
            if (key.first == r.user.name || key.second == r.user.name)
                for (const Message& m : messages)
                    if (m.id == *mid) found = &m;
    }
    if (!found) return Log(r.user, r.cmd, "no such message");
    // The text and sender are copied, so the complaint outlives the message when it is dropped or
    // the channel is cleared.
    complaints_.push_back({{"by", r.user.name},
                           {"about", found->from},
                           {"mid", *mid},
                           {"t", *t},
                           {"p", isPrivate},
                           {"m", found->text}});
}

// "$V" {"receiver"}: as a private message, one per 5 s per pair.
void GlobalChat::Vibrate(ExtensionRequest& r) {
    const auto receiver = r.params.TryGetUtfString("receiver");
    if (!receiver) return Log(r.user, r.cmd, "no receiver");
    User* to = zone_.FindUserByName(*receiver);
    // A vibration is not stored, so it needs a receiver with a live session at this moment.
    if (!to || to->session == 0) return Log(r.user, r.cmd, "the receiver is not online");
    if (!MayMessage(r.user, *receiver, r.cmd)) return;
    const std::int64_t now = zone_.Clock().NowMs();
    auto it = lastVibration_.find({r.user.name, *receiver});
    // The limit counts in one direction only, so the receiver may answer at once. 4999 ms after
    // the last one is refused, 5000 ms passes.
    if (it != lastVibration_.end() && now - it->second < kVibrationIntervalMs)
        return Log(r.user, r.cmd, "within 5 s of the last one");
    // Set only when a vibration really goes out, so refused tries do not lengthen the wait.
    lastVibration_[{r.user.name, *receiver}] = now;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("sender", r.user.name);
    zone_.SendExtension(*to, "$V", p);
}

void GlobalChat::Clear() {
    public_.clear();
    private_.clear();
    clearedUpTo_.clear();
    unread_.clear();
    lastVibration_.clear();
    open_.clear();
    channelOpen_ = true;
    // Ids may start over only because the deletion marks are emptied too: a mark left at 42 would
    // hide the first 42 new messages of that pair.
    nextId_ = 1;
    complaints_.clear();
}

// The history, unread counts, deletions, the channel's state and the complaints; sessions (open
// panels) and rate limits are not kept.
Json GlobalChat::Save() const {
    auto message = [](const Message& m) {
        Json j{{"id", m.id}, {"from", m.from}, {"m", m.text}, {"t", m.unixSeconds}};
        // Empty receivers and false vibrations are left out, and Load puts the same defaults back.
        if (!m.to.empty()) j["to"] = m.to;
        if (m.vibration) j["v"] = true;
        return j;
    };
    // A pair cannot be a JSON key, so each entry becomes a triple such as ["a", "b", 3], in the
    // order Load reads it.
    auto pairs = [](const std::map<Pair, std::int32_t>& map) {
        Json out = Json::array();
        for (const auto& [key, value] : map) out.push_back({key.first, key.second, value});
        return out;
    };
    Json pub = Json::array();
    for (const Message& m : public_) pub.push_back(message(m));
    Json conversations = Json::array();
    for (const auto& [key, messages] : private_)
        for (const Message& m : messages) conversations.push_back(message(m));
    return Json{
        {"nextId", nextId_},        {"channelOpen", channelOpen_},    {"public", pub},
        {"private", conversations}, {"cleared", pairs(clearedUpTo_)}, {"unread", pairs(unread_)},
        {"complaints", complaints_}};
}

// A damaged section loses the chat, never the server's start.
void GlobalChat::Load(const Json& j) {
    // Starts from an empty chat, which is also the result when the section is not an object.
    Clear();
    if (!j.is_object()) return;
    try {
        auto message = [](const Json& m) {
            // The id, sender and text are required, and at throws without them, which ends in the
            // catch below; the other fields have defaults.
            return Message{m.at("id").get<std::int32_t>(),
                           m.at("from").get<std::string>(),
                           m.value("to", ""),
                           m.at("m").get<std::string>(),
                           m.value("v", false),
                           m.value("t", std::int64_t{0})};
        };
        for (const Json& m : j.value("public", Json::array())) public_.push_back(message(m));
        for (const Json& m : j.value("private", Json::array())) {
            Message msg = message(m);
            if (msg.to.empty()) continue;
            // Saved messages form one flat list, so the conversations are grouped again here. Each
            // keeps its saved order, which paging and the last chat time depend on.
            private_[Key(msg.from, msg.to)].push_back(std::move(msg));
        }
        for (const char* name : {"cleared", "unread"}) {
            // Both maps have the same type and the same saved form, so one loop fills either.
            auto& map = std::string(name) == "cleared" ? clearedUpTo_ : unread_;
            for (const Json& e : j.value(name, Json::array()))
                map[{e.at(0).get<std::string>(), e.at(1).get<std::string>()}] =
                    e.at(2).get<std::int32_t>();
        }
        for (const Json& c : j.value("complaints", Json::array()))
            if (c.is_object()) complaints_.push_back(c);
        channelOpen_ = j.value("channelOpen", true);
        std::int32_t highest = 0;
        for (const Message& m : public_) highest = std::max(highest, m.id);
        for (const auto& [key, messages] : private_)
            for (const Message& m : messages) highest = std::max(highest, m.id);
        // The next id must lie above every loaded message, whatever was saved: with a saved 5 and
        // a highest id of 40 it becomes 41. A lower one would repeat ids and break their rising
        // order.
        nextId_ = std::max(j.value("nextId", 1), highest + 1);
    } catch (const std::exception& e) {
        zone_.Log(std::string("global chat: the saved chat is damaged and was dropped: ") +
                  e.what());
        // Drops what was read before the error as well, so the chat never starts with half of its
        // history.
        Clear();
    }
}

void GlobalChat::Install() {
    // Every handler below holds this pointer, so the chat lives as long as the zone keeps its
    // handlers.
    auto self = shared_from_this();
    auto& ext = zone_.Extensions();
    const auto zoneScope = ExtensionScope::Zone;
    ext.Register("$OCGC", zoneScope, [self](ExtensionRequest& r) { self->Open(r); });
    ext.Register("$GCM", zoneScope, [self](ExtensionRequest& r) { self->Post(r); });
    ext.Register("$PCM", zoneScope, [self](ExtensionRequest& r) { self->PostPrivate(r); });
    ext.Register("$SPC", zoneScope, [self](ExtensionRequest& r) { self->Switch(r); });
    ext.Register("$DPM", zoneScope, [self](ExtensionRequest& r) { self->Delete(r); });
    ext.Register("$GCC", zoneScope, [self](ExtensionRequest& r) { self->Command(r); });
    ext.Register("$SCC", zoneScope, [self](ExtensionRequest& r) { self->Complain(r); });
    ext.Register("$V", zoneScope, [self](ExtensionRequest& r) { self->Vibrate(r); });
    // Only the panel is closed at logout; history and unread counts wait for the next sign-in.
    ext.OnLogout([self](Zone&, User& user) { self->open_.erase(user.name); });
    ext.OnScenario([self](Zone&, const Json&) { self->Clear(); });
    ext.RegisterPersistence(
        "globalChat", {[self] { return self->Save(); }, [self](const Json& j) { self->Load(j); }});
    // A read-only view for the control side: the public messages, the channel's state and the
    // complaints. Private conversations are not listed.
    ext.RegisterControl("chat_store", [self](Zone&, const Json&) {
        Json pub = Json::array();
        for (const Message& m : self->public_)
            pub.push_back({{"id", m.id}, {"from", m.from}, {"m", m.text}});
        return Json{{"ok", true},
                    {"public", pub},
                    {"channelOpen", self->channelOpen_},
                    {"complaints", self->complaints_}};
    });
}

}  // namespace

void InstallGlobalChat(Zone& zone) {
    // The pointer made here is temporary; the handlers registered by Install keep the object alive
    // after this returns.
    std::make_shared<GlobalChat>(zone)->Install();
}

}  // namespace kolvar::server
