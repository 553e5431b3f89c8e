#pragma once
// A layout file read into a tree of element descriptions, before anything is made in the scene.
// Reading is bounded (size, nesting depth, element count) and reports the file and the element
// path of the first fault. The format is described in docs/layouts.md.

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::engine {

inline constexpr size_t kMaxLayoutBytes = 4u * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;
inline constexpr int kMaxLayoutDepth = 64;
inline constexpr size_t kMaxLayoutElements = 10000;

struct LayoutRectSpec {
    std::optional<std::array<float, 2>> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    std::optional<std::array<float, 2>> scale;
    std::optional<float> rotation;
};

struct LayoutComponentSpec {
    std::string type;
    nlohmann::json fields;  // an object: every member but "type"
};

struct LayoutNode {
    std::string name;
    bool active = true;
    std::string tag;
    LayoutRectSpec rect;
    std::vector<LayoutComponentSpec> components;
    std::vector<LayoutNode> children;
    std::string path;  // from the root ("" for the root, else "A/B"), for messages and references
};

struct LayoutDocument {
    std::string resource;  // the resource name it was read from, for messages
    LayoutNode root;
    size_t elementCount = 0;
};

struct LayoutReadResult {
    std::optional<LayoutDocument> document;
    std::string error;  // "<resource>: <element path>: <fault>" when there is no document
};

// Deepest bracket nesting of a JSON text, strings skipped; -1 when brackets do not balance.
int JsonNestingDepth(std::string_view text);

// Parses a whole layout text.
LayoutReadResult ReadLayout(std::string_view text, std::string_view resource);

// Reads a JSON text with the common bounds (size, depth 64); none on any fault, with the reason.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, size_t maxBytes,
                                               std::string& error);

}  // namespace kolvar::engine
