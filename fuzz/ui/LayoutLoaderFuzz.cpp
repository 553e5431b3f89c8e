// Feeds arbitrary text to the layout reader and builds whatever it accepts into a fresh scene,
// then runs two frames over it (wake, start, layout rebuild) and tears it down. No input may
// crash, hang or grow memory: the reader's bounds hold for every accepted document, and a
// document the reader accepts either builds a whole tree under the parent or leaves nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/engine/ui/LayoutDocument.h"

#ifdef KOLVAR_FUZZ_LAYOUT_SCENE
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#endif

using namespace kolvar::engine;

namespace {

// Checks the reader's promises on one accepted document and returns its element count.
size_t CheckNode(const LayoutNode& node, int depth) {
    if (depth > kMaxLayoutDepth) std::abort();
    if (node.name.empty() || node.name.find('/') != std::string::npos) std::abort();
    size_t count = 1;
    for (const LayoutNode& child : node.children) {
        // Paths are built from the names, so references resolve by them.
        const std::string expected = node.path.empty() ? child.name : node.path + "/" + child.name;
        if (child.path != expected) std::abort();
        count += CheckNode(child, depth + 1);
    }
    for (const LayoutComponentSpec& c : node.components)
        if (!c.fields.is_object()) std::abort();
    return count;
}

#ifdef KOLVAR_FUZZ_LAYOUT_SCENE
// An empty resource folder: sprite and texture names in the input find nothing, and nothing
// outside the test's control is read.
const ResourceLocator& EmptyResources() {
    static const ResourceLocator locator(
        std::filesystem::path("/nonexistent/kolvar-fuzz-resources"));
    return locator;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Every refused input logs a line; the console would cost more than the reading.
    static const bool quiet = (kolvar::base::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    LayoutReadResult read = ReadLayout(text, "Fuzz");
    if (read.document.has_value() == !read.error.empty()) std::abort();  // exactly one of the two
    if (!read.document) return 0;
    const LayoutDocument& doc = *read.document;
    if (doc.elementCount > kMaxLayoutElements) std::abort();
    if (CheckNode(doc.root, 0) != doc.elementCount) std::abort();
    if (!doc.root.path.empty()) std::abort();
    // The bracket count the depth bound relies on agrees with what the parser accepted.
    const int depth = JsonNestingDepth(text);
    if (depth < 2 || depth > kMaxJsonDepth) std::abort();

#ifdef KOLVAR_FUZZ_LAYOUT_SCENE
    Scene scene;
    scene.SetScreenSize(800, 600);
    FrameLoop loop(scene);
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->Add<Canvas>();
    const size_t before = scene.ObjectCount();

    LayoutLoader loader(scene, &EmptyResources());
    std::string error;
    SceneObject* root = loader.Instantiate(doc, canvas, &error);
    if (!root) {
        // All or nothing: a refused document leaves no object behind.
        if (error.empty() || canvas->ChildCount() != 0) std::abort();
        loop.Tick(1.0 / 60);
        if (scene.ObjectCount() != before) std::abort();
        return 0;
    }
    if (root->Parent() != canvas || root->Name() != doc.root.name) std::abort();
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    scene.Destroy(canvas);
    loop.Tick(1.0 / 60);
#endif
    return 0;
}
