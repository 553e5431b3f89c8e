#pragma once
// A user or room variable: a name, one of the variable types and its value. On the wire a
// variable is [name, type byte, value, isPrivate(, isPersistent)]; type null deletes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver {

enum class VariableType : std::uint8_t {
    Null = 0,
    Bool = 1,
    Int = 2,
    Double = 3,
    String = 4,
    Object = 5,
    Array = 6
};

class Variable {
public:
    Variable() = default;

    static Variable Null(std::string name);
    static Variable Bool(std::string name, bool value);
    static Variable Int(std::string name, std::int32_t value);
    static Variable Double(std::string name, double value);
    static Variable String(std::string name, std::string value);
    static Variable Object(std::string name, SFSObjectPtr value);
    static Variable Array(std::string name, SFSArrayPtr value);

    // Null for an array that is not a variable: too short, no name, unknown type, or a value
    // whose wire type does not match the declared type.
    static std::optional<Variable> FromArray(const SFSArray& array);
    // [name, type, value, isPrivate] for users, plus isPersistent for rooms.
    SFSArrayPtr ToArray(bool withPersistent) const;

    const std::string& Name() const { return name_; }
    VariableType Type() const { return type_; }
    bool IsNull() const { return type_ == VariableType::Null; }
    bool IsPrivate() const { return private_; }
    bool IsPersistent() const { return persistent_; }
    void SetPrivate(bool value) { private_ = value; }
    void SetPersistent(bool value) { persistent_ = value; }

    const SFSValue& Value() const { return value_; }
    bool GetBoolValue() const;
    std::int32_t GetIntValue() const;
    double GetDoubleValue() const;  // ints read as doubles too
    std::string GetStringValue() const;
    SFSObjectPtr GetSFSObjectValue() const;
    SFSArrayPtr GetSFSArrayValue() const;

private:
    Variable(std::string name, VariableType type, SFSValue value)
        : name_(std::move(name)), type_(type), value_(std::move(value)) {}

    std::string name_;
    VariableType type_ = VariableType::Null;
    SFSValue value_;
    bool private_ = false;
    bool persistent_ = false;
};

// Variables of one user or room, in the order they were first set.
class VariableList {
public:
    const Variable* Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Get(name) != nullptr; }
    // Setting a null variable removes it.
    void Set(Variable variable);
    bool Remove(std::string_view name);
    const std::vector<Variable>& All() const { return variables_; }
    std::vector<std::string> Names() const;
    size_t Size() const { return variables_.size(); }
    void Clear() { variables_.clear(); }

private:
    std::vector<Variable> variables_;
};

using UserVariable = Variable;
using RoomVariable = Variable;

}  // namespace kolvar::gameserver
