// The account book's indexes stay true to the accounts through renames, replacements and ban
// changes, and an account read back from its JSON is the account that was written.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "server/Random.h"
#include "server/accounts/AccountBook.h"
#include "server/accounts/AccountJson.h"

namespace kolvar::server {
namespace {

// Exercises the account container's lookups by number, login, screen name, Facebook id and banned
// address, then the JSON form of an account. The two book tests each start from an empty book and
// change it step by step, so an expectation depends on the calls above it. The JSON test needs no
// book: it compares a written account with its reread copy, then reads partial input over preset
// values. Named supplies accounts with four fields set and the rest at their defaults.
Account Named(std::string userName, std::string screenName, std::string login = "",
              bool guest = false) {
    Account a;
    a.userName = std::move(userName);
    a.screenName = std::move(screenName);
    a.loginName = std::move(login);
    a.isGuest = guest;
    return a;
}

TEST(AccountBook, LookupsFollowRenamesAndReplacements) {
    AccountBook book;
    book.Add(Named("100001", "Ayşe", "ayse"));
    book.Add(Named("100002", "Misafir123456", "eski", true));
    Account social = Named("", "Fb");
    social.facebookId = "fb-1";
    Account& fb = book.Add(std::move(social));
    // An empty user name asks the book for a number: 100001 and 100002 are taken, so this account
    // gets 100003.
    EXPECT_EQ(fb.userName, "100003");
    EXPECT_EQ(book.FindByFacebookId("fb-1"), &fb);

    EXPECT_EQ(book.FindByLogin("AYSE")->userName, "100001");
    EXPECT_EQ(book.FindByLogin("eski"), nullptr) << "a guest never signs in as a member";
    EXPECT_EQ(book.FindByScreenName("misafir123456")->userName, "100002");

    Account& ayse = *book.Find("100001");
    // Renames go through the book, which has to move the index entry from the old name to the new
    // one.
    book.SetScreenName(ayse, "Ayşe2");
    book.SetLoginName(ayse, "yeni");
    EXPECT_EQ(book.FindByScreenName("Ayşe"), nullptr);
    // The query folds to ayŞe2, and its Ş still differs in bytes from the stored ş.
    EXPECT_EQ(book.FindByScreenName("AYŞE2"), nullptr) << "only ASCII letters fold";
    EXPECT_EQ(book.FindByScreenName("ayşe2"), &ayse);
    EXPECT_EQ(book.FindByLogin("ayse"), nullptr);
    EXPECT_EQ(book.FindByLogin("Yeni"), &ayse);

    // The state file's copy replaces the scenario's: the old names go with it.
    book.Put(Named("100002", "Kalıcı", "kalici"));
    EXPECT_EQ(book.FindByScreenName("Misafir123456"), nullptr);
    EXPECT_EQ(book.FindByLogin("kalici")->userName, "100002");

    book.Put(Named("500000", "Büyük"));
    // An account put in under a higher number pulls the counter along, here from 500000 to 500001,
    // so new numbers do not collide with it.
    EXPECT_EQ(book.NextNumber(), 500001);
    book.Put(Named("900000001", "Robot"));
    EXPECT_EQ(book.NextNumber(), 500001) << "robot numbers are not account numbers";

    Random random(7);
    book.Add(Named("100010", "oyuncu"));
    book.Add(Named("100011", "Oyuncu2"));
    // Names are compared without regard to ASCII case, so oyuncu blocks Oyuncu, and the first free
    // suffix after Oyuncu2 is 3.
    EXPECT_EQ(book.UniqueScreenName("", random), "Oyuncu3");

    book.Clear();
    EXPECT_EQ(book.FindByLogin("yeni"), nullptr);
    EXPECT_EQ(book.NextNumber(), AccountBook::kFirstNumber);
}

TEST(AccountBook, AddressBansAreFoundByAddressAndFollowTheAccount) {
    AccountBook book;
    auto withBans = [](std::string userName, std::vector<std::string> addresses) {
        Account a = Named(std::move(userName), "n" + userName);
        for (auto& address : addresses) a.bans.push_back(Ban{"", 0, 0, "", 0, address});
        a.bans.push_back(Ban{"", 0, 0, "", 1, "10.0.0.99"});  // an account ban names no address
        return a;
    };
    book.Add(withBans("100001", {"10.0.0.1", "10.0.0.2"}));
    book.Add(withBans("100002", {"10.0.0.2"}));
    using Names = std::set<std::string>;
    EXPECT_EQ(book.BanningAddress("10.0.0.2"), (Names{"100001", "100002"}));
    EXPECT_EQ(book.BanningAddress("10.0.0.99"), Names{});

    Account& first = *book.Find("100001");
    // The list is edited directly on the account, so BansChanged must follow for the address index
    // to drop 10.0.0.1.
    first.bans.erase(first.bans.begin());
    book.BansChanged(first);
    EXPECT_EQ(book.BanningAddress("10.0.0.1"), Names{});
    EXPECT_EQ(book.BanningAddress("10.0.0.2"), (Names{"100001", "100002"}));

    book.Put(withBans("100002", {"10.0.0.3"}));
    EXPECT_EQ(book.BanningAddress("10.0.0.2"), Names{"100001"});
    book.Remove("100001");
    EXPECT_EQ(book.BanningAddress("10.0.0.2"), Names{});
    EXPECT_EQ(book.BanningAddress("10.0.0.3"), Names{"100002"});
}

TEST(AccountJson, WhatIsWrittenReadsBackAndMissingFieldsKeepTheCallersDefaults) {
    Account a = Named("100007", "Deniz", "deniz");
    a.gender = "f";
    a.privilege = 4;
    a.facebookId = "fb";
    a.appleId = "ap";
    a.email = "d@example.org";
    a.emailConfirmed = false;
    // Too large for 32 bits, so a narrowing on the way out or back would change it.
    a.chips = 1234567890123;
    a.gems = 5;
    a.level = 9;
    a.vip = a.vipSuper = true;
    a.playedGames = 11;
    a.giftPoint = 12;
    a.isSilent = 2;
    a.settings = Json{{"sound", 0}};
    a.puv = Json{{"ua", 1}};
    a.blocked = Json{{"100008", true}};
    a.bans.push_back(Ban{"100001", 10, 20, "neden", 0, "10.1.1.1"});
    a.lastAddress = "10.1.1.2";
    a.lastSeenUnix = 99;
    a.extra = Json{{"chat", Json::array()}};
    Account back;
    ReadAccountJson(AccountToJson(a), back);
    // Both sides are compared in their JSON form, so a field has to be written by AccountToJson to
    // be covered here.
    EXPECT_EQ(AccountToJson(back), AccountToJson(a));

    Account defaults;
    defaults.chips = 500;
    defaults.puv = Json{{"ua", 0}};
    // The 7 in the list is not a name and is dropped, while chips and puv are absent and so keep
    // the values set above.
    ReadAccountJson(Json{{"userName", "100009"}, {"blocked", {"100001", 7}}}, defaults);
    EXPECT_EQ(defaults.chips, 500);
    EXPECT_EQ(defaults.puv, (Json{{"ua", 0}}));
    EXPECT_EQ(defaults.blocked, (Json{{"100001", true}})) << "a scenario lists blocks as names";
    EXPECT_THROW(ReadAccountJson(Json{{"chips", "many"}}, defaults), std::exception);
}

}  // namespace
}  // namespace kolvar::server
