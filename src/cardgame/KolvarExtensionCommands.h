#pragma once
// The card game's extension command strings. "$NP" and "$SHG" are named by the server's protocol
// but neither sent nor handled here; the doubling and duel messages are the table screen's.

namespace kolvar::cardgame {

struct KolvarExtensionCommands {
    static constexpr const char* GetScoreboard = "$GST";
    static constexpr const char* SetFirstCards = "$SFC";
    static constexpr const char* SetNextPlayer = "$NP";
    static constexpr const char* MiddleCards = "$MC";
    static constexpr const char* TurnCards = "$SMC";
    static constexpr const char* LastCardWinner = "$LMC";
    static constexpr const char* PlayedCard = "$PC";
    static constexpr const char* SetHalfGame = "$SHG";
    static constexpr const char* CardMoveNotAccepted = "$MNA";
    static constexpr const char* DoubleScore = "$DTS";
    static constexpr const char* VSCommand = "$UMWO";
};

}  // namespace kolvar::cardgame
