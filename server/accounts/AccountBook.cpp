/*
 * Keeps accounts by user name, plus secondary indexes from login name, screen name, outside ids
 * and banned addresses to sets of user names. The indexes hold names rather than accounts, so a
 * lookup goes through an index and then Find. Put is the one way in and Remove the way out for a
 * single account, and both keep the indexes in step. Indexed fields must change through the
 * setters, and BansChanged must follow an edit of an account's bans, or lookups go stale.
 */
#include "server/accounts/AccountBook.h"

#include <algorithm>
#include <vector>

#include "server/Random.h"

namespace kolvar::server {

namespace {

constexpr const char* kDefaultFont = "Myriad Web Pro";
constexpr const char* kDefaultColor = "#000000";

}  // namespace

std::string LowerAscii(std::string text) {
    // Bytes outside A-Z stay as they are, so the result does not depend on the locale and accented
    // letters still differ by case.
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Account* AccountBook::Find(const std::string& userName) {
    auto it = accounts_.find(userName);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* AccountBook::Find(const std::string& userName) const {
    auto it = accounts_.find(userName);
    return it == accounts_.end() ? nullptr : &it->second;
}

// Several accounts may share a login key, so guests are passed over until a non-guest turns up.
Account* AccountBook::FindByLogin(const std::string& loginName) {
    if (loginName.empty()) return nullptr;
    auto it = byLogin_.find(LowerAscii(loginName));
    if (it == byLogin_.end()) return nullptr;
    for (const auto& userName : it->second)
        if (Account* account = Find(userName); account && !account->isGuest) return account;
    return nullptr;
}

Account* AccountBook::FindByScreenName(const std::string& screenName) {
    auto it = byScreenName_.find(LowerAscii(screenName));
    if (it == byScreenName_.end() || it->second.empty()) return nullptr;
    // When a name is shared, the set's string order decides: user name "10" comes before "9".
    return Find(*it->second.begin());
}

Account* AccountBook::FindByFacebookId(const std::string& facebookId) {
    if (facebookId.empty()) return nullptr;
    auto it = byFacebookId_.find(facebookId);
    if (it == byFacebookId_.end() || it->second.empty()) return nullptr;
    return Find(*it->second.begin());
}

Account* AccountBook::FindByAppleId(const std::string& appleId) {
    if (appleId.empty()) return nullptr;
    auto it = byAppleId_.find(appleId);
    if (it == byAppleId_.end() || it->second.empty()) return nullptr;
    return Find(*it->second.begin());
}

Account& AccountBook::Add(Account account) {
    if (account.userName.empty()) account.userName = std::to_string(NextNumber());
    // Defaults go in only when there are no settings at all; a partly filled object is not
    // completed.
    if (account.settings.empty())
        account.settings = Json{{"invitation", 1},
                                {"privateChat", 1},
                                {"tableChat", 1},
                                {"sound", 1},
                                {"chatBalloon", 1},
                                {"isVisible", 1},
                                {"fontType", kDefaultFont},
                                {"color", kDefaultColor},
                                {"nickColor", kDefaultColor}};
    return Put(std::move(account));
}

Account& AccountBook::Put(Account account) {
    // Throws when the name does not begin with a number. This runs before anything is changed, so
    // a throw leaves the book as it was.
    account.id = static_cast<std::int32_t>(std::stol(account.userName));
    // The replaced account's old keys must go while its fields can still be read, or they would
    // keep pointing at this user name.
    if (const Account* old = Find(account.userName)) UnindexAccount(*old);
    const std::string key = account.userName;
    Account& stored = accounts_.insert_or_assign(key, std::move(account)).first->second;
    IndexAccount(stored);
    // Ids above kLastNumber are stored but do not move the counter, so one such account cannot
    // push automatic numbering out of its range.
    if (stored.id <= kLastNumber && stored.id > highestNumber_) highestNumber_ = stored.id;
    return stored;
}

void AccountBook::Clear() {
    accounts_.clear();
    byLogin_.clear();
    byScreenName_.clear();
    byFacebookId_.clear();
    byAppleId_.clear();
    byBannedAddress_.clear();
    bannedAddressesOf_.clear();
    highestNumber_ = 0;
}

void AccountBook::Unindex(Index& index, const std::string& key, const std::string& userName) {
    auto it = index.find(key);
    if (it == index.end()) return;
    it->second.erase(userName);
    // Empty sets are dropped, so the presence of a key means that someone holds it;
    // ScreenNameTaken relies on this.
    if (it->second.empty()) index.erase(it);
}

void AccountBook::IndexAccount(const Account& a) {
    if (!a.loginName.empty()) byLogin_[LowerAscii(a.loginName)].insert(a.userName);
    byScreenName_[LowerAscii(a.screenName)].insert(a.userName);
    if (!a.facebookId.empty()) byFacebookId_[a.facebookId].insert(a.userName);
    if (!a.appleId.empty()) byAppleId_[a.appleId].insert(a.userName);
    BansChanged(a);
}

// Rebuilds the account's address entries from its current bans. Only mode 0 counts, and two bans
// on one address make one entry. End times are not looked at, so an expired ban stays indexed
// while it is in the list.
void AccountBook::BansChanged(const Account& a) {
    UnindexBans(a.userName);
    std::set<std::string> addresses;
    for (const auto& ban : a.bans)
        if (ban.mode == 0) addresses.insert(ban.address);
    for (const auto& address : addresses) byBannedAddress_[address].insert(a.userName);
    if (!addresses.empty()) bannedAddressesOf_[a.userName] = std::move(addresses);
}

void AccountBook::UnindexBans(const std::string& userName) {
    // The addresses come from the remembered set because the ban list may already have changed.
    auto it = bannedAddressesOf_.find(userName);
    if (it == bannedAddressesOf_.end()) return;
    for (const auto& address : it->second) Unindex(byBannedAddress_, address, userName);
    bannedAddressesOf_.erase(it);
}

const std::set<std::string>& AccountBook::BanningAddress(const std::string& address) const {
    // A shared empty set lets the miss case return a reference too.
    static const std::set<std::string> kNone;
    auto it = byBannedAddress_.find(address);
    return it == byBannedAddress_.end() ? kNone : it->second;
}

void AccountBook::Remove(const std::string& userName) {
    auto it = accounts_.find(userName);
    if (it == accounts_.end()) return;
    UnindexAccount(it->second);
    accounts_.erase(it);
}

// Removes guests, oldest first, while they were last seen before the limit or there are more than
// maxGuests. Guests that keep() protects are never removed but still count towards the total. With
// maxGuests 2, seenBeforeUnix 15, one protected guest and others seen at 10, 20, 30 and 40, the
// first goes for age, the next two for number, and the loop stops at 40 with two left.
size_t AccountBook::PruneGuests(std::int64_t nowUnix, std::int64_t seenBeforeUnix, size_t maxGuests,
                                const std::function<bool(const Account&)>& keep) {
    std::vector<std::pair<std::int64_t, std::string>> guests;  // (last seen, user name)
    size_t guestCount = 0;
    for (auto& [name, a] : accounts_) {
        if (!a.isGuest) continue;
        ++guestCount;
        // A guest with no recorded time starts ageing now instead of sorting as the oldest.
        if (a.lastSeenUnix == 0) a.lastSeenUnix = nowUnix;
        // Names are copied because Remove erases from the map that this loop walks.
        if (!keep(a)) guests.emplace_back(a.lastSeenUnix, name);
    }
    std::sort(guests.begin(), guests.end());
    size_t removed = 0;
    for (const auto& [seen, name] : guests) {
        // Stopping here is right because the list is sorted: later guests are at least as recent
        // and the total no longer shrinks.
        if (seen >= seenBeforeUnix && guestCount - removed <= maxGuests) break;
        Remove(name);
        ++removed;
    }
    return removed;
}

// Empty keys need no check here: login names and outside ids are never indexed when empty, so
// Unindex finds nothing.
void AccountBook::UnindexAccount(const Account& a) {
    Unindex(byLogin_, LowerAscii(a.loginName), a.userName);
    Unindex(byScreenName_, LowerAscii(a.screenName), a.userName);
    Unindex(byFacebookId_, a.facebookId, a.userName);
    Unindex(byAppleId_, a.appleId, a.userName);
    UnindexBans(a.userName);
}

// The old key is computed from the current field, so unindexing has to come before the assignment.
// The other setters follow the same order.
void AccountBook::SetScreenName(Account& account, std::string screenName) {
    Unindex(byScreenName_, LowerAscii(account.screenName), account.userName);
    account.screenName = std::move(screenName);
    byScreenName_[LowerAscii(account.screenName)].insert(account.userName);
}

void AccountBook::SetLoginName(Account& account, std::string loginName) {
    Unindex(byLogin_, LowerAscii(account.loginName), account.userName);
    account.loginName = std::move(loginName);
    // An empty login name clears the login and leaves the account out of the index.
    if (!account.loginName.empty())
        byLogin_[LowerAscii(account.loginName)].insert(account.userName);
}

void AccountBook::SetFacebookId(Account& account, std::string facebookId) {
    Unindex(byFacebookId_, account.facebookId, account.userName);
    account.facebookId = std::move(facebookId);
    if (!account.facebookId.empty()) byFacebookId_[account.facebookId].insert(account.userName);
}

void AccountBook::SetAppleId(Account& account, std::string appleId) {
    Unindex(byAppleId_, account.appleId, account.userName);
    account.appleId = std::move(appleId);
    if (!account.appleId.empty()) byAppleId_[account.appleId].insert(account.userName);
}

// Removing accounts does not lower the highest number, so a freed number is not handed out again
// until Clear.
std::int32_t AccountBook::NextNumber() const {
    return highestNumber_ >= kFirstNumber ? highestNumber_ + 1 : kFirstNumber;
}

bool AccountBook::ScreenNameTaken(const std::string& screenName) const {
    return byScreenName_.count(LowerAscii(screenName)) != 0;
}

std::string AccountBook::NewGuestScreenName(Random& random) const {
    // The bound ends the search even when nearly all six-digit names are in use; the next account
    // number then serves as the suffix.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = "Misafir" + random.Digits(6);
        if (!ScreenNameTaken(name)) return name;
    }
    return "Misafir" + std::to_string(NextNumber());
}

std::string AccountBook::UniqueScreenName(const std::string& wanted, Random& random) const {
    // The cut to 16 bytes comes before any suffix, so the result can be longer. If "Ali" is taken,
    // "Ali2" is tried next, then "Ali3".
    const std::string base = wanted.empty() ? std::string("Oyuncu") : wanted.substr(0, 16);
    if (!ScreenNameTaken(base)) return base;
    for (int n = 2; n < 100000; ++n)
        if (!ScreenNameTaken(base + std::to_string(n))) return base + std::to_string(n);
    return base + random.Digits(6);
}

}  // namespace kolvar::server
