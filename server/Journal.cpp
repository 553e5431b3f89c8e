/*
 * Keeps a bounded list of redacted traffic entries for later reading. Record and Note number an
 * entry and pass it to Add, which charges its estimated size to bytes_ and drops the oldest
 * entries once the limit is passed. Secrets are masked before an entry is stored, so what Read
 * returns needs no further filtering. There is no lock here: callers have to keep to one thread.
 */
#include "server/Journal.h"

#include <string_view>

namespace kolvar::server {

namespace {

constexpr const char* kMask = "***";
constexpr size_t kJournalItems = 256;  // longer arrays are journalled by their length

// Compared exactly, case included, and applied to objects nested inside the params too. Only names
// that mean a secret wherever they occur belong here; short keys with a second meaning are handled
// per command in Redacted.
bool IsSecretKey(std::string_view key) {
    return key == "pw" || key == "password" || key == "appleIdToken" || key == "pin" ||
           key == "tk" || key == "token" || key == "rt";
}

void MaskSecrets(Json& json, int depth = 0) {
    if (depth > 32) return;
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            // A null stays null, so a reader can still tell an empty field from a filled one.
            // Anything else is replaced whole, objects and arrays included.
            if (IsSecretKey(it.key()) && !it.value().is_null())
                it.value() = kMask;
            else
                MaskSecrets(it.value(), depth + 1);
        }
    } else if (json.is_array()) {
        for (auto& element : json) MaskSecrets(element, depth + 1);
    }
}

// Roughly what a JSON value holds on the heap: a node each, plus the text of strings and keys.
size_t HeapCost(const Json& json, int depth = 0) {
    // For {"a":"xy"} this gives two Json nodes, one std::string, one byte of key and two bytes of
    // text.
    size_t cost = sizeof(Json);
    if (depth > 64) return cost;
    if (json.is_string()) {
        cost += json.get_ref<const std::string&>().size();
    } else if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it)
            cost += sizeof(std::string) + it.key().size() + HeapCost(it.value(), depth + 1);
    } else if (json.is_array()) {
        for (const auto& element : json) cost += HeapCost(element, depth + 1);
    }
    return cost;
}

// Entries must not change once stored: the same cost is computed again on removal, and a different
// result would make bytes_ drift or wrap below zero.
size_t EntryCost(const JournalEntry& entry) {
    return sizeof(JournalEntry) + entry.user.size() + entry.cmd.size() + HeapCost(entry.params);
}

}  // namespace

// Applies the new limit at once and may empty the journal, unlike Add, which keeps the newest
// entry.
void Journal::SetMaxBytes(size_t bytes) {
    maxBytes_ = bytes;
    while (!entries_.empty() && bytes_ > maxBytes_) {
        bytes_ -= EntryCost(entries_.front());
        entries_.pop_front();
    }
}

void Journal::Add(JournalEntry entry) {
    // Measured before the move, which would leave the entry's strings and params empty.
    bytes_ += EntryCost(entry);
    entries_.push_back(std::move(entry));
    // The newest entry stays even when it alone is over the limit, so a very large packet can
    // still be read back.
    while (entries_.size() > 1 && bytes_ > maxBytes_) {
        bytes_ -= EntryCost(entries_.front());
        entries_.pop_front();
    }
}

Json Journal::Redacted(const gameserver::Envelope& envelope, bool incoming) {
    // A typed array of 300 items is stored as {"$items": 300}, which keeps bulk data out of the
    // journal.
    Json params = envelope.params ? SfsToJson(*envelope.params, kJournalItems) : Json::object();
    MaskSecrets(params);
    if (incoming && envelope.controller == gameserver::kSystemController && envelope.action == 1) {
        // A Facebook login carries its access token as the user name.
        // Peer data: every type is checked before it is read.
        if (params.contains("p") && params["p"].is_object() && params["p"].contains("isFacebook") &&
            params["p"]["isFacebook"].is_boolean() && params["p"]["isFacebook"].get<bool>() &&
            params.contains("un"))
            params["un"] = kMask;
    }
    if (incoming && envelope.controller == gameserver::kExtensionController && params.is_object()) {
        const std::string cmd =
            params.contains("c") && params["c"].is_string() ? params["c"].get<std::string>() : "";
        if (params.contains("p") && params["p"].is_object()) {
            Json& inner = params["p"];
            // These keys can't go into IsSecretKey: "c" and "p" also name the command and its
            // params one level up, so masking them everywhere would wipe out every extension
            // entry.
            if (cmd == "$MBP" && inner.contains("r")) inner["r"] = kMask;  // receipt
            if (cmd == "$G2U" && inner.contains("c")) inner["c"] = kMask;  // captcha answer
            if (cmd == "$G2U" && inner.contains("p")) inner["p"] = kMask;  // new password
            if (cmd == "$G2U" && inner.contains("r")) inner["r"] = kMask;  // repeated password
            if (cmd == "$DT" && inner.contains("t")) inner["t"] = kMask;   // push device token
        }
    }
    return params;
}

void Journal::Record(std::int64_t timeMs, bool incoming, SessionId session, const std::string& user,
                     const gameserver::Envelope& envelope) {
    // Nothing is numbered while the journal is off, so switching it off leaves no gap in the
    // sequence.
    if (!enabled_) return;
    JournalEntry entry;
    entry.seq = nextSeq_++;
    entry.timeMs = timeMs;
    entry.incoming = incoming;
    entry.session = session;
    entry.user = user;
    entry.controller = envelope.controller;
    entry.action = envelope.action;
    if (envelope.controller == gameserver::kExtensionController && envelope.params)
        entry.cmd = envelope.params->GetUtfString("c");
    entry.params = Redacted(envelope, incoming);
    Add(std::move(entry));
}

void Journal::Note(std::int64_t timeMs, SessionId session, const std::string& what) {
    if (!enabled_) return;
    JournalEntry entry;
    entry.seq = nextSeq_++;
    entry.timeMs = timeMs;
    entry.incoming = true;
    entry.session = session;
    entry.controller = -1;
    // A negative controller marks a note: EntryToJson then writes "note" as the direction and
    // ignores the incoming flag.
    entry.action = -1;
    entry.cmd = what;
    entry.params = Json::object();
    Add(std::move(entry));
}

Json Journal::EntryToJson(const JournalEntry& e) {
    Json j;
    j["seq"] = e.seq;
    j["t"] = e.timeMs;
    j["dir"] = e.controller < 0 ? "note" : (e.incoming ? "in" : "out");
    j["session"] = e.session;
    j["user"] = e.user;
    j["c"] = e.controller;
    j["a"] = e.action;
    j["cmd"] = e.cmd;
    j["p"] = e.params;
    return j;
}

// Entries are in rising seq order, so the result is the oldest ones past the mark: after 10 with
// limit 2 gives 11 and 12 if both are still held. To page on, pass the last seq received; 0 starts
// from the oldest entry held.
Json Journal::Read(std::uint64_t after, size_t limit) const {
    Json out = Json::array();
    for (const auto& e : entries_) {
        if (e.seq <= after) continue;
        if (out.size() >= limit) break;
        out.push_back(EntryToJson(e));
    }
    return out;
}

}  // namespace kolvar::server
