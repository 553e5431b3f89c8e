/*
 * Turns the JSON text of a layout into a tree of nodes, or into one error message naming the
 * resource and, for a bad element, its path. ReadLayout first has ParseBoundedJson check size and
 * nesting and parse the text, then a Reader walks the elements recursively from "root". The first
 * problem ends the walk, and a half-read tree is never handed out.
 */
#include "platform/engine/ui/LayoutDocument.h"

#include <cmath>

namespace kolvar::engine {

using nlohmann::json;

// Scans the characters in a loop without building anything, so the depth is known before parsing.
// {"a":[1]} gives 2, a bare number gives 0, and "]" or "[1" gives -1. The two bracket kinds are
// counted together; telling "[}" from "[]" is left to the parser.
int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are still ignored.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']') {
            if (--depth < 0) return -1;
        }
    }
    return depth == 0 ? deepest : -1;
}

std::optional<json> ParseBoundedJson(std::string_view text, size_t maxBytes, std::string& error) {
    if (text.size() > maxBytes) {
        error = "document larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    int depth = JsonNestingDepth(text);
    if (depth > kMaxJsonDepth) {
        error = "nesting deeper than " + std::to_string(kMaxJsonDepth);
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the document is used.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "malformed JSON";
        return std::nullopt;
    }
    return doc;
}

namespace {

class Reader {
public:
    // Keeps only a view of the name, so the caller's string must outlive the reader.
    Reader(std::string_view resource) : resource_(resource) {}

    // Fills out from j and recurses into its children, with the root at depth 0. On false, error
    // is set and out may be partly filled, so the caller must drop it.
    bool Element(const json& j, LayoutNode& out, const std::string& path, int depth) {
        out.path = path;
        if (depth > kMaxLayoutDepth)
            return Fail(path, "elements nested deeper than " + std::to_string(kMaxLayoutDepth));
        // The count runs across the whole recursion, so it limits the document's total and not the
        // children of one element.
        if (++count_ > kMaxLayoutElements)
            return Fail(path, "more than " + std::to_string(kMaxLayoutElements) + " elements");
        if (!j.is_object()) return Fail(path, "an element must be an object");
        // Unknown members are refused, so a misspelt "childern" is reported instead of silently
        // losing a subtree.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key != "name" && key != "active" && key != "tag" && key != "rect" &&
                key != "components" && key != "children")
                return Fail(path, "unknown element member \"" + key + "\"");
        }
        auto name = j.find("name");
        // The order of the tests matters: the iterator must be valid before it is read, and
        // get_ref throws on a value that is not a string.
        if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            return Fail(path, "an element needs a non-empty \"name\"");
        out.name = name->get<std::string>();
        // Paths join names with "/", so a slash inside a name would make them ambiguous.
        if (out.name.find('/') != std::string::npos)
            return Fail(path, "a name must not contain \"/\"");
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) return Fail(path, "\"active\" must be true or false");
            out.active = a->get<bool>();
        }
        if (auto t = j.find("tag"); t != j.end()) {
            if (!t->is_string()) return Fail(path, "\"tag\" must be a string");
            out.tag = t->get<std::string>();
        }
        if (auto r = j.find("rect"); r != j.end() && !Rect(*r, out.rect, path)) return false;
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) return Fail(path, "\"components\" must be an array");
            for (const json& cj : *c) {
                if (!cj.is_object()) return Fail(path, "a component must be an object");
                auto type = cj.find("type");
                if (type == cj.end() || !type->is_string())
                    return Fail(path, "a component needs a \"type\"");
                LayoutComponentSpec comp;
                comp.type = type->get<std::string>();
                comp.fields = json::object();
                // The remaining members are copied as they are; neither the type name nor its
                // fields are checked here.
                for (auto it = cj.begin(); it != cj.end(); ++it)
                    if (it.key() != "type") comp.fields[it.key()] = it.value();
                out.components.push_back(std::move(comp));
            }
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) return Fail(path, "\"children\" must be an array");
            out.children.reserve(ch->size());
            for (const json& cj : *ch) {
                LayoutNode child;
                // Read before the child is validated, so that an error can already name it; "?"
                // stands in when there is no string name, and Element then rejects the child.
                std::string childName =
                    cj.is_object() && cj.contains("name") && cj["name"].is_string()
                        ? cj["name"].get<std::string>()
                        : "?";
                // The root's own name stays out of paths: a "Title" inside a "Panel" under the
                // root is "Panel/Title".
                std::string childPath = path.empty() ? childName : path + "/" + childName;
                if (!Element(cj, child, childPath, depth + 1)) return false;
                out.children.push_back(std::move(child));
            }
        }
        return true;
    }

    size_t Count() const { return count_; }
    std::string error;

    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& path, const std::string& what) {
        error = std::string(resource_) + ": " + (path.empty() ? "<root>" : path) + ": " + what;
        return false;
    }

private:
    // An absent key succeeds and leaves out untouched, so an unset value stays distinct from a
    // given one such as [0, 0].
    bool Pair(const json& j, std::optional<std::array<float, 2>>& out, const char* key,
              const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return Fail(path, std::string("rect \"") + key + "\" must be [x, y]");
        float x = (*it)[0].get<float>(), y = (*it)[1].get<float>();
        // A number can be valid JSON yet too large for a float: 1e300 turns infinite in the
        // conversion.
        if (!std::isfinite(x) || !std::isfinite(y))
            return Fail(path, std::string("rect \"") + key + "\" not finite");
        out = std::array<float, 2>{x, y};
        return true;
    }

    bool Rect(const json& j, LayoutRectSpec& r, const std::string& path) {
        if (!j.is_object()) return Fail(path, "\"rect\" must be an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k != "anchorMin" && k != "anchorMax" && k != "pivot" && k != "anchoredPosition" &&
                k != "sizeDelta" && k != "scale" && k != "rotation")
                return Fail(path, "unknown rect member \"" + k + "\"");
        }
        // Stops at the first bad pair, whose message is the one kept.
        if (!Pair(j, r.anchorMin, "anchorMin", path) || !Pair(j, r.anchorMax, "anchorMax", path) ||
            !Pair(j, r.pivot, "pivot", path) ||
            !Pair(j, r.anchoredPosition, "anchoredPosition", path) ||
            !Pair(j, r.sizeDelta, "sizeDelta", path) || !Pair(j, r.scale, "scale", path))
            return false;
        if (auto it = j.find("rotation"); it != j.end()) {
            if (!it->is_number()) return Fail(path, "rect \"rotation\" must be a number");
            r.rotation = it->get<float>();
        }
        return true;
    }

    std::string_view resource_;
    size_t count_ = 0;
};

}  // namespace

LayoutReadResult ReadLayout(std::string_view text, std::string_view resource) {
    LayoutReadResult result;
    std::string error;
    auto doc = ParseBoundedJson(text, kMaxLayoutBytes, error);
    if (!doc) {
        result.error = std::string(resource) + ": " + error;
        return result;
    }
    // Tested before the lookup below, because operator[] on a non-const object would insert a null
    // "root" when the key is missing.
    if (!doc->is_object() || !doc->contains("root")) {
        result.error = std::string(resource) + ": a layout is an object with a \"root\" element";
        return result;
    }
    Reader reader(resource);
    LayoutDocument out;
    out.resource = std::string(resource);
    if (!reader.Element((*doc)["root"], out.root, "", 0)) {
        result.error = reader.error;
        return result;
    }
    out.elementCount = reader.Count();
    // Set only after the whole tree was read, so a result with an error carries no document.
    result.document = std::move(out);
    return result;
}

}  // namespace kolvar::engine
