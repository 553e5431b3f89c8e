#pragma once
// Minimal stand-ins for the types of subsystems that are not built yet, under the names the main
// context wires. Each later subsystem replaces its stand-ins with the real types; until then a
// stand-in view has no layout (creating it gives none), a stand-in command does nothing and a
// stand-in service holds nothing.

#include "platform/engine/View.h"
#include "platform/inject/Command.h"
#include "platform/inject/Mediator.h"
#include "platform/inject/Signal.h"

#define KOLVAR_STANDIN_VIEW(Name)                  \
    class Name : public ::kolvar::engine::View {}; \
    class Name##Mediator : public ::kolvar::inject::MediatorOf<Name> {};

#define KOLVAR_STANDIN_COMMAND(Name)                \
    class Name : public ::kolvar::inject::Command { \
    public:                                         \
        static inline int Runs = 0;                 \
        void Execute() override { ++Runs; }         \
    };

#define KOLVAR_STANDIN_SERVICE(Interface, Impl) \
    class Interface {                           \
    public:                                     \
        virtual ~Interface() = default;         \
    };                                          \
    class Impl : public Interface {};
