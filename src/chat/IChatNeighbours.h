#pragma once
// What the chat needs of the profiles subsystem above it: the profile card, the complaint form
// and the block request. The program binds their owner's implementation; until it exists a
// stand-in.

#include <cstdint>
#include <string>

namespace kolvar::chat {

class IChatNeighbours {
public:
    virtual ~IChatNeighbours() = default;
    // A fresh profile card with a partial record of a user; the card loads the rest.
    virtual void OpenProfile(const std::string& userId, const std::string& screenName,
                             const std::string& photoThb, const std::string& photoBig, bool online,
                             const std::string& gender, std::int32_t gift) = 0;
    // The complaint form about a user ("0" for no particular user).
    virtual void OpenReport(const std::string& userName) = 0;
    // Blocks (true) or unblocks a user; no answer is awaited.
    virtual void Block(const std::string& userId, bool status) = 0;
};

}  // namespace kolvar::chat
