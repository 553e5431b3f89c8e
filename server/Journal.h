#pragma once
// Every request and every answer, in order, redacted: what tests read back to assert order. Off
// unless a test or the control interface turns it on (a running server keeps no copy of its
// traffic), and bounded by an estimate of the bytes its entries hold: the oldest go first.

#include <cstdint>
#include <deque>
#include <string>

#include "platform/gameserver/Framing.h"
#include "server/JsonConversion.h"

namespace kolvar::server {

using SessionId = std::uint64_t;

struct JournalEntry {
    std::uint64_t seq = 0;
    std::int64_t timeMs = 0;  // server clock
    bool incoming = true;
    SessionId session = 0;
    std::string user;  // server user name once logged in
    int controller = 0;
    int action = 0;
    std::string cmd;  // extension command, else empty
    Json params;      // redacted
};

class Journal {
public:
    static constexpr size_t kDefaultMaxBytes = 16u * 1024u * 1024u;

    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    void SetMaxBytes(size_t bytes);
    size_t Bytes() const { return bytes_; }

    void Record(std::int64_t timeMs, bool incoming, SessionId session, const std::string& user,
                const gameserver::Envelope& envelope);
    void Note(std::int64_t timeMs, SessionId session,
              const std::string& what);  // control, HTTP events
    void Clear() {
        entries_.clear();
        bytes_ = 0;
    }

    // Entries with seq > after, at most limit of them.
    Json Read(std::uint64_t after, size_t limit) const;
    const std::deque<JournalEntry>& Entries() const { return entries_; }
    std::uint64_t LastSeq() const { return nextSeq_ - 1; }

    static Json EntryToJson(const JournalEntry& entry);

    // The params of a request or answer with its secrets masked: login "pw", "password",
    // "appleIdToken" and a Facebook login's user name (its access token), the receipt of "$MBP",
    // pins and captcha answers.
    static Json Redacted(const gameserver::Envelope& envelope, bool incoming);

private:
    void Add(JournalEntry entry);

    bool enabled_ = false;
    size_t maxBytes_ = kDefaultMaxBytes;
    size_t bytes_ = 0;
    std::deque<JournalEntry> entries_;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace kolvar::server
