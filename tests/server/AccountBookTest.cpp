// The account book's indexes stay true to the accounts through renames and replacements.

#include <gtest/gtest.h>

#include "server/Random.h"
#include "server/accounts/AccountBook.h"

namespace kolvar::server {
namespace {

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
    EXPECT_EQ(fb.userName, "100003");
    EXPECT_EQ(book.FindByFacebookId("fb-1"), &fb);

    EXPECT_EQ(book.FindByLogin("AYSE")->userName, "100001");
    EXPECT_EQ(book.FindByLogin("eski"), nullptr) << "a guest never signs in as a member";
    EXPECT_EQ(book.FindByScreenName("misafir123456")->userName, "100002");

    Account& ayse = *book.Find("100001");
    book.SetScreenName(ayse, "Ayşe2");
    book.SetLoginName(ayse, "yeni");
    EXPECT_EQ(book.FindByScreenName("Ayşe"), nullptr);
    EXPECT_EQ(book.FindByScreenName("AYŞE2"), nullptr) << "only ASCII letters fold";
    EXPECT_EQ(book.FindByScreenName("ayşe2"), &ayse);
    EXPECT_EQ(book.FindByLogin("ayse"), nullptr);
    EXPECT_EQ(book.FindByLogin("Yeni"), &ayse);

    // The state file's copy replaces the scenario's: the old names go with it.
    book.Put(Named("100002", "Kalıcı", "kalici"));
    EXPECT_EQ(book.FindByScreenName("Misafir123456"), nullptr);
    EXPECT_EQ(book.FindByLogin("kalici")->userName, "100002");

    book.Put(Named("500000", "Büyük"));
    EXPECT_EQ(book.NextNumber(), 500001);
    book.Put(Named("900000001", "Robot"));
    EXPECT_EQ(book.NextNumber(), 500001) << "robot numbers are not account numbers";

    Random random(7);
    book.Add(Named("100010", "oyuncu"));
    book.Add(Named("100011", "Oyuncu2"));
    EXPECT_EQ(book.UniqueScreenName("", random), "Oyuncu3");

    book.Clear();
    EXPECT_EQ(book.FindByLogin("yeni"), nullptr);
    EXPECT_EQ(book.NextNumber(), AccountBook::kFirstNumber);
}

}  // namespace
}  // namespace kolvar::server
