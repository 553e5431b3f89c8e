/*
 * Checks how a card's number turns into suit, rank and type and back, how cards compare and hash,
 * and what a new GameDetailsVO starts with.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "cardgame/Card.h"
#include "cardgame/GameDetailsVO.h"

namespace kolvar::cardgame {
namespace {

TEST(Card, ValuesDecodeToSuitRankAndType) {
    struct Case {
        std::int32_t value;
        CardSuit suit;
        std::int32_t rank;
        CardType type;
    };
    // The cases sit on the borders of the 13-card suits, where an error of one would show: 13 is
    // the last spade and 14 the first heart, as (14 - 1) / 13 = 1 and (14 - 1) % 13 = 0. An ace
    // counts as a Number; only ranks 11 to 13 have types of their own.
    const Case cases[] = {
        {0, CardSuit::None, 0, CardType::None},
        {1, CardSuit::Spades, 1, CardType::Number},
        {10, CardSuit::Spades, 10, CardType::Number},
        {11, CardSuit::Spades, 11, CardType::Jack},
        {12, CardSuit::Spades, 12, CardType::Queen},
        {13, CardSuit::Spades, 13, CardType::King},
        {14, CardSuit::Hearts, 1, CardType::Number},
        {26, CardSuit::Hearts, 13, CardType::King},
        {27, CardSuit::Diamonds, 1, CardType::Number},
        {39, CardSuit::Diamonds, 13, CardType::King},
        {40, CardSuit::Clubs, 1, CardType::Number},
        {52, CardSuit::Clubs, 13, CardType::King},
        // Nothing the server could send outside the deck decodes to a real card.
        {-1, CardSuit::None, 0, CardType::None},
        {53, CardSuit::None, 0, CardType::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Card card(c.value);
        EXPECT_EQ(card.Suit(), c.suit);
        EXPECT_EQ(card.Rank(), c.rank);
        EXPECT_EQ(card.Type(), c.type);
    }
}

TEST(Card, EverySuitAndRankRoundTripsThroughItsValue) {
    std::set<std::int32_t> seen;
    for (auto suit : {CardSuit::Spades, CardSuit::Hearts, CardSuit::Diamonds, CardSuit::Clubs}) {
        for (std::int32_t rank = 1; rank <= 13; ++rank) {
            const std::int32_t value = Card::ValueOf(suit, rank);
            EXPECT_EQ(Card::GetSuit(value), suit);
            EXPECT_EQ(Card::GetRank(value), rank);
            seen.insert(value);
        }
    }
    // 52 different values between 1 and 52 leave no gap, so no two cards share a number.
    ASSERT_EQ(seen.size(), 52u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 52);
    EXPECT_EQ(Card::ValueOf(CardSuit::None, 1), 0);
    // Clubs start at 40, so an unchecked rank of 14 would give 53; it gives 0, the value of no
    // card.
    EXPECT_EQ(Card::ValueOf(CardSuit::Clubs, 14), 0);
}

TEST(Card, EqualityHashAndOrderFollowTheValue) {
    EXPECT_EQ(Card(14), Card(14));
    EXPECT_NE(Card(14), Card(1));
    // Order by suit first: the hearts ace sorts after the spades king.
    EXPECT_LT(Card(13), Card(14));
    // The repeated 5 collapses only if hash and equality agree.
    std::unordered_set<Card> hand{Card(5), Card(5), Card(40)};
    EXPECT_EQ(hand.size(), 2u);
    EXPECT_EQ(std::hash<Card>{}(Card(40)), 40u);
}

TEST(GameDetailsVO, ANewSnapshotHasItsFirstCardsTaken) {
    const GameDetailsVO details;
    EXPECT_TRUE(details.FirstCardsTaken);
    EXPECT_FALSE(details.FirstTime);
    EXPECT_TRUE(details.OwnCards.empty());
    EXPECT_EQ(details.DealerPlayerSlot, 0);
}

}  // namespace
}  // namespace kolvar::cardgame
