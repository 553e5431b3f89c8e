#pragma once
// A command: a fresh object per dispatch. Before Execute it receives the signal's values, by
// position, through `SetValues` (when it declares one), then its context's injections:
//
//     class JoinedRoomCommand : public Command {
//     public:
//         void SetValues(const RoomRef& room) { Room = room; }
//         void Inject(Injector& in) { rooms = in.Get<IRoomService>(); }
//         void Execute() override;
//         RoomRef Room;
//     };
//
// Retain keeps it alive after Execute (asynchronous work); Release ends it. Fail ends the rest of
// an in-sequence binding for this dispatch. Releasing ends the command's handles at once (what it
// owns stops), while its memory waits for the next frame, so the code that called Release may still
// finish safely.

#include <memory>

#include "platform/base/Handle.h"

namespace kolvar::inject {

class CommandBinder;
struct CommandRun;

class Command : public virtual base::Trackable {
public:
    virtual ~Command();
    virtual void Execute() = 0;

    void Retain();
    // Ends a retained command; an in-sequence binding waiting on it goes on. Nothing otherwise.
    void Release();
    void Fail();

    bool IsRetained() const { return retained_; }
    bool IsFailed() const { return failed_; }

private:
    friend class CommandBinder;
    CommandBinder* binder_ = nullptr;
    std::shared_ptr<CommandRun> run_;  // set for in-sequence bindings
    bool retained_ = false;
    bool failed_ = false;
    bool executing_ = false;
    bool held_ = false;  // in the binder's retained list
};

}  // namespace kolvar::inject
