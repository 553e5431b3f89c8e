#pragma once
// Every account the zone knows, by server user name, with indexes by login name and screen name
// (both case-insensitive) and by Facebook and Apple id, so that a sign-in never walks the book.
// The indexed fields change only through the setters below.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "server/ZoneRecords.h"

namespace kolvar::server {

class Random;

class AccountBook {
public:
    static constexpr std::int32_t kFirstNumber = 100001;
    static constexpr std::int32_t kLastNumber = 899999999;  // robots start at 900000001

    Account* Find(const std::string& userName);
    const Account* Find(const std::string& userName) const;
    Account* FindByLogin(const std::string& loginName);        // members only, case-insensitive
    Account* FindByScreenName(const std::string& screenName);  // case-insensitive
    Account* FindByFacebookId(const std::string& facebookId);
    Account* FindByAppleId(const std::string& appleId);

    // Assigns a user name when it has none and default settings when it has none.
    Account& Add(Account account);
    // Stores the account as it is, replacing one of the same user name (the state file).
    Account& Put(Account account);
    void Clear();

    void SetScreenName(Account& account, std::string screenName);
    void SetLoginName(Account& account, std::string loginName);
    void SetFacebookId(Account& account, std::string facebookId);
    void SetAppleId(Account& account, std::string appleId);
    // After a change of the account's bans (the address-ban index follows).
    void BansChanged(const Account& account);
    // The accounts holding an address ban on this address, for the sign-in's address check.
    const std::set<std::string>& BanningAddress(const std::string& address) const;

    void Remove(const std::string& userName);
    // Removes guests last seen before the cut-off and, beyond maxGuests, the longest unseen
    // ones, except those keep() holds on to (the ones online). Returns how many went.
    // An account never seen (from an older state file) counts as seen at nowUnix.
    size_t PruneGuests(std::int64_t nowUnix, std::int64_t seenBeforeUnix, size_t maxGuests,
                       const std::function<bool(const Account&)>& keep);

    std::int32_t NextNumber() const;
    std::string NewGuestScreenName(Random& random) const;
    // The wanted name (cut to 16 characters), or with the first free number after it.
    std::string UniqueScreenName(const std::string& wanted, Random& random) const;

    const std::map<std::string, Account>& All() const { return accounts_; }
    size_t Size() const { return accounts_.size(); }

private:
    // Key -> user names; sets keep the user-name order, so the first match is always the same.
    using Index = std::map<std::string, std::set<std::string>>;
    static void Unindex(Index& index, const std::string& key, const std::string& userName);
    void IndexAccount(const Account& account);
    void UnindexAccount(const Account& account);
    void UnindexBans(const std::string& userName);
    bool ScreenNameTaken(const std::string& screenName) const;

    std::map<std::string, Account> accounts_;  // by user name
    Index byLogin_;
    Index byScreenName_;
    Index byFacebookId_;
    Index byAppleId_;
    Index byBannedAddress_;
    std::map<std::string, std::set<std::string>> bannedAddressesOf_;  // user name -> addresses
    std::int32_t highestNumber_ = 0;
};

std::string LowerAscii(std::string text);

}  // namespace kolvar::server
