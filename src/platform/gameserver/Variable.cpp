/*
 * Converts named, typed variables to and from their wire arrays and keeps them in a list with
 * unique names. The factories pair each type with the matching wire value, and FromArray accepts
 * an incoming array only if that pairing holds. The typed getters fall back to a default when the
 * value is of another type. In the list, setting a null variable means deletion, so code that
 * applies updates needs no separate step for removals.
 */
#include "platform/gameserver/Variable.h"

namespace kolvar::gameserver {

Variable Variable::Null(std::string name) {
    return Variable(std::move(name), VariableType::Null, SFSValue::Null());
}
Variable Variable::Bool(std::string name, bool value) {
    return Variable(std::move(name), VariableType::Bool, SFSValue::Bool(value));
}
Variable Variable::Int(std::string name, std::int32_t value) {
    return Variable(std::move(name), VariableType::Int, SFSValue::Int(value));
}
Variable Variable::Double(std::string name, double value) {
    return Variable(std::move(name), VariableType::Double, SFSValue::Double(value));
}
Variable Variable::String(std::string name, std::string value) {
    return Variable(std::move(name), VariableType::String, SFSValue::UtfString(std::move(value)));
}
Variable Variable::Object(std::string name, SFSObjectPtr value) {
    // A null pointer becomes a Null variable, so a variable of type Object made here holds an
    // object. Array does the same.
    if (!value) return Null(std::move(name));
    return Variable(std::move(name), VariableType::Object, SFSValue::Object(std::move(value)));
}
Variable Variable::Array(std::string name, SFSArrayPtr value) {
    if (!value) return Null(std::move(name));
    return Variable(std::move(name), VariableType::Array, SFSValue::Array(std::move(value)));
}

namespace {

// Gives the one wire type expected for each variable type. FromArray uses it for its check and
// treats Text as an extra case for strings.
SFSDataType WireTypeOf(VariableType type) {
    switch (type) {
        case VariableType::Null:
            return SFSDataType::Null;
        case VariableType::Bool:
            return SFSDataType::Bool;
        case VariableType::Int:
            return SFSDataType::Int;
        case VariableType::Double:
            return SFSDataType::Double;
        case VariableType::String:
            return SFSDataType::UtfString;
        case VariableType::Object:
            return SFSDataType::SFSObject;
        case VariableType::Array:
            return SFSDataType::SFSArray;
    }
    return SFSDataType::Null;
}

}  // namespace

std::optional<Variable> Variable::FromArray(const SFSArray& array) {
    if (array.Size() < 3) return std::nullopt;
    if (array.GetElementType(0) != SFSDataType::UtfString) return std::nullopt;
    if (array.GetElementType(1) != SFSDataType::Byte) return std::nullopt;
    const std::uint8_t type = array.GetByte(1);
    // Must come before the cast, since a larger byte would give a value outside the enum. The test
    // relies on Array having the highest number.
    if (type > static_cast<std::uint8_t>(VariableType::Array)) return std::nullopt;
    const auto variableType = static_cast<VariableType>(type);
    const SFSValue* value = array.At(2);
    Variable variable;
    // For a null variable the third element is ignored, whatever its type is.
    if (variableType == VariableType::Null) {
        variable = Variable(array.GetUtfString(0), VariableType::Null, SFSValue::Null());
    } else {
        // Texts stand in for long strings.
        const bool matches =
            value->Type() == WireTypeOf(variableType) ||
            (variableType == VariableType::String && value->Type() == SFSDataType::Text);
        // A type byte that says Int with a string behind it, for example, rejects the whole
        // variable instead of converting it.
        if (!matches) return std::nullopt;
        variable = Variable(array.GetUtfString(0), variableType, *value);
    }
    variable.private_ = array.GetBool(3);
    variable.persistent_ = array.GetBool(4);
    return variable;
}

// The order is the one FromArray reads: name, type, value, private and, on request, persistent.
// Without the last flag the array has four elements.
SFSArrayPtr Variable::ToArray(bool withPersistent) const {
    auto array = SFSArray::NewInstance();
    array->AddUtfString(name_);
    array->AddByte(static_cast<std::uint8_t>(type_));
    array->Add(value_);
    array->AddBool(private_);
    if (withPersistent) array->AddBool(persistent_);
    return array;
}

bool Variable::GetBoolValue() const {
    const bool* v = value_.As<bool>();
    return v && *v;
}

std::int32_t Variable::GetIntValue() const {
    const std::int32_t* v = value_.As<std::int32_t>();
    return v ? *v : 0;
}

double Variable::GetDoubleValue() const {
    if (const double* v = value_.As<double>()) return *v;
    // An integer is widened, so an Int variable of 3 reads as 3.0. GetIntValue does not convert
    // the other way and gives 0 for a double.
    if (const std::int32_t* v = value_.As<std::int32_t>()) return *v;
    return 0;
}

std::string Variable::GetStringValue() const {
    const std::string* v = value_.As<std::string>();
    return v ? *v : std::string();
}

SFSObjectPtr Variable::GetSFSObjectValue() const {
    const SFSObjectPtr* v = value_.As<SFSObjectPtr>();
    // Null stands for a value of another type, so callers must test the result.
    return v ? *v : nullptr;
}

SFSArrayPtr Variable::GetSFSArrayValue() const {
    const SFSArrayPtr* v = value_.As<SFSArrayPtr>();
    return v ? *v : nullptr;
}

// The pointer leads into the vector, so a later Set or Remove may leave it dangling.
const Variable* VariableList::Get(std::string_view name) const {
    for (const auto& variable : variables_)
        if (variable.Name() == name) return &variable;
    return nullptr;
}

void VariableList::Set(Variable variable) {
    // The name passed on belongs to the parameter, not to a list element, so it stays valid during
    // the erase.
    if (variable.IsNull()) {
        Remove(variable.Name());
        return;
    }
    for (auto& existing : variables_) {
        if (existing.Name() == variable.Name()) {
            // Replaces in place, so an updated variable keeps its position while a new name goes
            // to the end.
            existing = std::move(variable);
            return;
        }
    }
    variables_.push_back(std::move(variable));
}

bool VariableList::Remove(std::string_view name) {
    for (auto it = variables_.begin(); it != variables_.end(); ++it) {
        if (it->Name() == name) {
            variables_.erase(it);
            // Returning here is enough, as Set keeps names unique, and the iterator is invalid
            // after the erase.
            return true;
        }
    }
    return false;
}

std::vector<std::string> VariableList::Names() const {
    std::vector<std::string> names;
    names.reserve(variables_.size());
    for (const auto& variable : variables_) names.push_back(variable.Name());
    return names;
}

}  // namespace kolvar::gameserver
