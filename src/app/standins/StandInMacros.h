#pragma once
// Minimal stand-ins for the types of subsystems that are not built yet, under the names the main
// context wires. Each later subsystem replaces its stand-ins with the real types; until then a
// stand-in view has no layout (creating it gives none), a stand-in command only says in the debug
// log that it ran (so a run shows which unbuilt parts it reached) and a stand-in service holds
// nothing.

#include "platform/base/Log.h"
#include "platform/engine/View.h"
#include "platform/inject/Command.h"
#include "platform/inject/Mediator.h"
#include "platform/inject/Signal.h"

#define KOLVAR_STANDIN_VIEW(Name)                  \
    class Name : public ::kolvar::engine::View {}; \
    class Name##Mediator : public ::kolvar::inject::MediatorOf<Name> {};

#define KOLVAR_STANDIN_COMMAND(Name)                                                      \
    class Name : public ::kolvar::inject::Command {                                       \
    public:                                                                               \
        void Execute() override { ::kolvar::base::Log::Debug("stand-in " #Name " ran"); } \
    };

#define KOLVAR_STANDIN_SERVICE(Interface, Impl) \
    class Interface {                           \
    public:                                     \
        virtual ~Interface() = default;         \
    };                                          \
    class Impl : public Interface {};
