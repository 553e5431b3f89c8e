/*
 * Covers the step that turns layout JSON into a tree of nodes, without building any scene objects.
 * ReadLayout returns either a document or an error text, and the tests check both sides: the
 * parsed tree, the wording of faults and the limits on size, depth and element count. The nesting
 * counter is also tested by itself, as it works on raw text.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/LayoutDocument.h"

namespace kolvar::engine {
namespace {

TEST(LayoutDocumentTest, ReadsTheTreeWithPathsAndComponents) {
    auto r = ReadLayout(
        R"({"root": {"name": "AlertView", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "components": [{"type": "Image", "colour": "#ffffff"}],
        "children": [{"name": "Panel", "active": false, "tag": "KolvarContainer",
                      "children": [{"name": "Text", "components": [{"type": "Text", "text": "hi"}]}]}]}})",
        "Views/AlertView");
    // Fatal on failure, because the document is dereferenced in the next line.
    ASSERT_TRUE(r.document) << r.error;
    const LayoutNode& root = r.document->root;
    EXPECT_EQ(root.name, "AlertView");
    // Paths are relative to the root and leave out its name, which is why the grandchild below is
    // "Panel/Text" and not "AlertView/Panel/Text".
    EXPECT_EQ(root.path, "");
    EXPECT_EQ((*root.rect.anchorMax)[0], 1.0f);
    ASSERT_EQ(root.components.size(), 1u);
    EXPECT_EQ(root.components[0].type, "Image");
    EXPECT_EQ(root.components[0].fields["colour"], "#ffffff");
    // The type is moved into its own member, so code that walks the fields does not meet it as an
    // unknown field.
    EXPECT_FALSE(root.components[0].fields.contains("type"));
    const LayoutNode& panel = root.children.at(0);
    EXPECT_FALSE(panel.active);
    EXPECT_EQ(panel.tag, "KolvarContainer");
    EXPECT_EQ(panel.children.at(0).path, "Panel/Text");
    // AlertView, Panel and Text make 3; components are not counted.
    EXPECT_EQ(r.document->elementCount, 3u);
}

TEST(LayoutDocumentTest, FaultsNameTheFileAndTheElement) {
    // Each fragment is searched for inside the error, so some rows can leave out the file name.
    // Faults in the root are reported as <root>, others by the element's path.
    struct Case {
        std::string text;
        const char* fragment;
    } cases[] = {
        {"{", "Views/X: malformed JSON"},
        {"[]", "Views/X: a layout is an object"},
        {R"({"root": {"components": []}})",
         "Views/X: <root>: an element needs a non-empty \"name\""},
        {R"({"root": {"name": "R", "children": [{"name": "A", "children": [{"name": "B", "rect": {"pivot": [1]}}]}]}})",
         "Views/X: A/B: rect \"pivot\" must be [x, y]"},
        {R"({"root": {"name": "R", "children": [{"name": "A", "components": [{"sprite": "x"}]}]}})",
         "Views/X: A: a component needs a \"type\""},
        {R"({"root": {"name": "R", "children": [{"name": "A", "colour": "x"}]}})",
         "Views/X: A: unknown element member \"colour\""},
        {R"({"root": {"name": "R", "active": "yes"}})", "<root>: \"active\" must be true or false"},
        {R"({"root": {"name": "a/b"}})", "must not contain \"/\""},
        {R"({"root": {"name": "R", "children": {}}})", "\"children\" must be an array"},
    };
    for (const Case& c : cases) {
        auto r = ReadLayout(c.text, "Views/X");
        EXPECT_FALSE(r.document) << c.text;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos)
            << r.error << " / expected " << c.fragment;
    }
}

TEST(LayoutDocumentTest, BoundsDepthSizeAndElementCount) {
    // JSON nesting beyond 64 is refused before parsing.
    std::string deep = std::string(70, '[') + std::string(70, ']');
    // The 70 brackets are balanced, so depth is the fault that gets reported, not broken syntax.
    auto r = ReadLayout(deep, "Views/Deep");
    EXPECT_NE(r.error.find("nesting deeper than 64"), std::string::npos) << r.error;

    // Elements nested beyond 64 (the JSON itself stays shallow enough only up to a point).
    std::string nested = R"({"name":"E"})";
    // Each pass adds an object and an array, two levels. From 1 level, 31 passes give 63, and the
    // object around "root" makes 64: exactly the limit, which must still be accepted.
    for (int i = 0; i < 31; ++i) nested = R"({"name":"E","children":[)" + nested + "]}";
    r = ReadLayout(R"({"root":)" + nested + "}", "Views/Nested");
    EXPECT_TRUE(r.document) << r.error;

    std::string many = R"({"root":{"name":"R","children":[)";
    // No comma goes before the first child. With the root this makes 10002 elements, above the
    // limit of 10000.
    for (int i = 0; i < 10001; ++i) many += std::string(i ? "," : "") + R"({"name":"C"})";
    many += "]}}";
    r = ReadLayout(many, "Views/Many");
    EXPECT_NE(r.error.find("more than 10000 elements"), std::string::npos) << r.error;

    // One byte over the limit, so this also fixes the limit itself as an allowed size's upper
    // edge.
    std::string big(kMaxLayoutBytes + 1, ' ');
    r = ReadLayout(big, "Views/Big");
    EXPECT_NE(r.error.find("larger than"), std::string::npos);

    // Brackets inside strings do not count.
    EXPECT_EQ(JsonNestingDepth(R"({"a": "[[[[{{{{"})"), 1);
    // The escaped quote does not end the string, so the two brackets after it are still text and
    // the outer brace alone counts.
    EXPECT_EQ(JsonNestingDepth(R"({"a": "\"[["})"), 1);
    // A closing bracket with nothing open gives -1, which keeps it apart from any real depth.
    EXPECT_EQ(JsonNestingDepth("]["), -1);
}

}  // namespace
}  // namespace kolvar::engine
