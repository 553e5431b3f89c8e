#pragma once
// A card as the server encodes it: 0 is no card or a face hidden from this player; 1 to 52 run
// through the suits in the order spades, hearts, diamonds, clubs, each from the ace (rank 1) to
// the king (rank 13).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kolvar::cardgame {

enum class CardSuit : std::int32_t { None = 0, Spades = 1, Hearts = 2, Diamonds = 3, Clubs = 4 };

// The ace counts as a number card; only the court cards have a type of their own.
enum class CardType : std::int32_t { None = 0, Number = 1, Jack = 11, Queen = 12, King = 13 };

class Card {
public:
    static constexpr std::int32_t kRanks = 13;
    static constexpr std::int32_t kCards = 52;

    constexpr Card() = default;
    constexpr explicit Card(std::int32_t value) : Value(value) {}

    // Values outside 1..52 read as no card.
    static constexpr CardSuit GetSuit(std::int32_t value) {
        if (value < 1 || value > kCards) return CardSuit::None;
        return static_cast<CardSuit>((value + kRanks - 1) / kRanks);
    }
    static constexpr std::int32_t GetRank(std::int32_t value) {
        const CardSuit suit = GetSuit(value);
        if (suit == CardSuit::None) return 0;
        return value - kRanks * (static_cast<std::int32_t>(suit) - 1);
    }
    static constexpr CardType GetCardType(std::int32_t value) {
        const std::int32_t rank = GetRank(value);
        if (rank == 0) return CardType::None;
        if (rank <= 10) return CardType::Number;
        return static_cast<CardType>(rank);
    }
    // The value of a suit and rank; 0 when either is out of range.
    static constexpr std::int32_t ValueOf(CardSuit suit, std::int32_t rank) {
        const auto s = static_cast<std::int32_t>(suit);
        if (s < 1 || s > 4 || rank < 1 || rank > kRanks) return 0;
        return kRanks * (s - 1) + rank;
    }

    constexpr CardSuit Suit() const { return GetSuit(Value); }
    constexpr std::int32_t Rank() const { return GetRank(Value); }
    constexpr CardType Type() const { return GetCardType(Value); }

    friend constexpr bool operator==(const Card&, const Card&) = default;
    friend constexpr auto operator<=>(const Card&, const Card&) = default;

    std::int32_t Value = 0;
};

}  // namespace kolvar::cardgame

template <>
struct std::hash<kolvar::cardgame::Card> {
    std::size_t operator()(const kolvar::cardgame::Card& card) const noexcept {
        return static_cast<std::size_t>(card.Value);
    }
};
