#pragma once
// The server's top players by chips: asked for with "$TP" after every server login, kept here
// until the next answer or a lost connection, and announced with every new list. No screen of
// this client shows it; the leaderboard screen exists as a type only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxSignals.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/inject/Signal.h"

namespace kolvar::lobby {

// One entry of the list, read from its object on every call; missing keys read as empty, false
// or 0.
class LeaderboardItemHelper {
public:
    LeaderboardItemHelper() = default;
    explicit LeaderboardItemHelper(gameserver::SFSObjectPtr data) : Data(std::move(data)) {}

    std::string Id() const;
    std::string ScreenName() const;
    std::string Gender() const;
    std::string Photo() const;
    std::string PhotoThb() const;
    std::string PhotoBig() const;
    bool IsVip() const;
    std::int64_t Points() const;
    // For logs.
    std::string ToString() const;

    gameserver::SFSObjectPtr Data;

private:
    std::string Text(const char* key) const;
    std::string ProfileText(const char* key) const;
};

class SmartFoxLeaderboardUpdatedSignal : public inject::Signal<std::vector<LeaderboardItemHelper>> {
};

class ILeaderboardService {
public:
    virtual ~ILeaderboardService() = default;
    virtual void RequestLeaderboard() = 0;
    // A copy of the current list.
    virtual std::vector<LeaderboardItemHelper> GetLeaderboard() const = 0;
    virtual void SetLeaderboard(const std::vector<LeaderboardItemHelper>& items) = 0;
};

class LeaderboardService : public ILeaderboardService, public base::Trackable {
public:
    void Inject(inject::Injector& in);
    void PostConstruct();
    void RequestLeaderboard() override;
    std::vector<LeaderboardItemHelper> GetLeaderboard() const override { return items_; }
    void SetLeaderboard(const std::vector<LeaderboardItemHelper>& items) override;

private:
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<SmartFoxLeaderboardUpdatedSignal> updated_;
    std::shared_ptr<connection::SmartFoxConnectionLostSignal> connectionLost_;
    std::vector<LeaderboardItemHelper> items_;
};

// After every server login.
class RequestLeaderboardCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { service_ = in.Get<ILeaderboardService>(); }
    void Execute() override {
        if (service_) service_->RequestLeaderboard();
    }

private:
    std::shared_ptr<ILeaderboardService> service_;
};

// "$TP": one entry per key of the answer, in the order the answer lists them (an entry without a
// user id is skipped with a log line); the sequence ends here, since nothing after this row reads
// "$TP".
class ParseLeaderboardCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$TP";
    void Inject(inject::Injector& in) { service_ = in.Get<ILeaderboardService>(); }
    void Execute() override;

private:
    std::shared_ptr<ILeaderboardService> service_;
};

}  // namespace kolvar::lobby
