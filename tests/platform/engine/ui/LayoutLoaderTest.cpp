/*
 * Tests the path from a layout file to live scene objects: the locator finds the JSON, the
 * registry supplies component types and their fields, and the loader builds the tree and connects
 * references before the components wake. The fixture writes its own layouts into a temporary
 * folder and registers two probe views on its own registry. Failed loads are checked for three
 * things at once: a null result, a message naming the layout, and a scene left as it was.
 */
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace kolvar::engine::testing {
namespace {

namespace fs = std::filesystem;

// A view with references, recording what it saw when it woke.
class ProbeView : public Cloneable<ProbeView> {
public:
    // The references cover three forms the registry has to fill: a handle to a component, a raw
    // pointer to a component and a handle to an object.
    base::Handle<Text> Title;
    Button* Ok = nullptr;
    base::Handle<SceneObject> RowTemplate;
    int Count = 0;
    bool titleSetAtWake = false;

protected:
    // Records whether the reference was already there at this moment. Checking after the load
    // could not tell a reference set before waking from one set later.
    void Awake() override { titleSetAtWake = Title.Get() != nullptr; }
};

// Has no fields. It serves as a component type that the main probe layout lacks and the one in the
// sub-folder has.
class OtherView : public Cloneable<OtherView> {};

// References are paths from the root, whose own name is not part of them. So the Toggle inside Row
// names its check mark as "Rows/Row/Check", not "Check".
constexpr const char* kProbe =
    R"({"root": {"name": "Probe", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "ProbeView", "Title": {"ref": "Panel/Title"}, "Ok": {"ref": "Panel/Ok"},
                  "RowTemplate": {"ref": "Rows/Row"}, "Count": 3}],
  "children": [
    {"name": "Panel", "tag": "KolvarContainer", "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "<b>Merhaba</b>", "fontSize": 30, "alignment": "MiddleCenter"}]},
      {"name": "Ok", "rect": {"sizeDelta": [200, 80]}, "components": [{"type": "Image", "colour": "#00FF0080"}, {"type": "Button"}]}]},
    {"name": "Rows", "children": [
      {"name": "Row", "active": false, "components": [{"type": "Toggle", "graphic": {"ref": "Rows/Row/Check"}}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]}]}]}})";

class LayoutLoaderTest : public UiFixture {
protected:
    LayoutLoaderTest()
        : root(fs::temp_directory_path() / ("kolvar-ui-layouts-" + std::to_string(::getpid()))) {
        // Creates the parent folders as well. An ofstream does not create folders, so Write would
        // produce no files without this.
        fs::create_directories(root / "Views" / "Kolvar");
        locator = ResourceLocator(root);
        registry = ComponentRegistry::Global();  // the engine's types, plus the probes below
        // The names given here are the JSON field names. A field that is not registered is
        // reported as unknown by the loader.
        registry.Register<ProbeView>("ProbeView")
            .Ref("Title", &ProbeView::Title)
            .Ref("Ok", &ProbeView::Ok)
            .Ref("RowTemplate", &ProbeView::RowTemplate)
            .Member("Count", &ProbeView::Count);
        registry.Register<OtherView>("OtherView");
        Write("Views/ProbeView.json", kProbe);
        // Same file name as the main layout but different content, so the tests can tell which
        // folder was used.
        Write("Views/Kolvar/ProbeView.json",
              R"({"root": {"name": "X", "components": [{"type": "OtherView"}]}})");
    }
    ~LayoutLoaderTest() override { fs::remove_all(root); }

    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any load reads it. An existing file is overwritten.
        std::ofstream(root / name) << text;
    }

    fs::path root;
    ResourceLocator locator;
    ComponentRegistry registry;
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithComponentsFoundByTypeAndReferencesInPlaceAtWake) {
    // The loader gets pointers to the fixture's members, which outlive it because it is local to
    // the test.
    LayoutLoader loader(scene, &locator, &registry);
    ProbeView* view = loader.LoadViewComponent<ProbeView>("ProbeView", "", "", canvasObject);
    ASSERT_NE(view, nullptr);
    SceneObject* o = view->Object();
    EXPECT_EQ(o->Name(), "ProbeView");  // named as the type
    EXPECT_EQ(o->Parent(), canvasObject);
    EXPECT_TRUE(view->titleSetAtWake);
    // The layout text is "<b>Merhaba</b>"; the visible text comes without the tags.
    EXPECT_EQ(view->Title->VisibleText(), "Merhaba");
    EXPECT_EQ(view->Title->GetAlignment(), Alignment::MiddleCenter);
    EXPECT_EQ(view->Ok, o->FindChild("Panel/Ok")->Find<Button>());
    EXPECT_EQ(view->Count, 3);
    EXPECT_EQ(o->FindChild("Panel")->Tag(), "KolvarContainer");
    // The last two digits of #00FF0080 are the alpha: 0x80 is 128, scaled by 255.
    EXPECT_FLOAT_EQ(o->FindChild("Panel/Ok")->Find<Image>()->GetColour().a, 128 / 255.0f);
    EXPECT_EQ(o->FindChild("Panel/Ok")->Rect().Size(), (Vector2{200, 80}));
    // The template is an inactive object; a copy refers to its own check mark.
    SceneObject* tmpl = view->RowTemplate.Get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->ActiveSelf());
    // The copy goes under the same parent as the template, so a reference still aimed at the
    // template's check mark would be easy to overlook without the comparison below.
    SceneObject* copy = scene.Copy(*tmpl, tmpl->Parent());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Find<Toggle>()->GraphicObject(), copy->FindChild("Check"));
    // The folder picks the sub-folder's layout, which has no ProbeView: nothing is left behind.
    size_t before = scene.ObjectCount();
    // A layout was found and read here, but it holds OtherView, so the search for ProbeView fails
    // after the file was already accepted. The unchanged count shows that no tree remains.
    EXPECT_EQ(loader.LoadViewComponent<ProbeView>("ProbeView", "Kolvar"), nullptr);
    EXPECT_EQ(scene.ObjectCount(), before);
    // OtherView exists just in the sub-folder's layout, so success shows that the third argument
    // can select that folder too.
    EXPECT_NE(loader.LoadViewComponent<OtherView>("ProbeView", "", "Kolvar"), nullptr);
}

TEST_F(LayoutLoaderTest, FaultsGiveNothingLeaveNothingAndNameTheLayoutAndElement) {
    // The name becomes the file name and so appears in the messages. In WrongRef the empty path
    // means the root, which exists but has no Text, so its fault differs from BadRef, where no
    // element is found.
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    } cases[] = {
        {"Broken", "{\"root\": {\"name\": \"R\", ", "Views/Broken: malformed JSON"},
        {"Unknown",
         R"({"root": {"name": "R", "children": [{"name": "A", "components": [{"type": "Sparkle"}]}]}})",
         "Views/Unknown: A: unknown component type \"Sparkle\""},
        {"BadField", R"({"root": {"name": "R", "components": [{"type": "Image", "glow": 1}]}})",
         "Views/BadField: <root>: Image: unknown field \"glow\""},
        {"BadValue",
         R"({"root": {"name": "R", "components": [{"type": "Text", "fontSize": "big"}]}})",
         "Views/BadValue: <root>: Text.fontSize: expects a number"},
        {"BadColour",
         R"({"root": {"name": "R", "components": [{"type": "Image", "colour": "red"}]}})",
         "Image.colour: expects a colour"},
        {"BadRef",
         R"({"root": {"name": "R", "components": [{"type": "ProbeView", "Title": {"ref": "Nope"}}]}})",
         "Views/BadRef: <root>: ProbeView.Title: reference \"Nope\" names no element"},
        {"WrongRef",
         R"({"root": {"name": "R", "components": [{"type": "ProbeView", "Title": {"ref": ""}}]}})",
         "has no component of the needed type"},
        {"BadEnum",
         R"({"root": {"name": "R", "components": [{"type": "Text", "alignment": "Middle"}]}})",
         "Text.alignment: expects one of"},
    };
    LayoutLoader loader(scene, &locator, &registry);
    for (const Case& c : cases) {
        Write(std::string("Views/") + c.name + ".json", c.text);
        // Taken anew for each case, so anything an earlier case left would not hide or cause a
        // difference in this one.
        size_t before = scene.ObjectCount();
        size_t roots = scene.RootCount();
        base::LogCapture log;
        std::string error;
        EXPECT_EQ(loader.LoadView(c.name, "", "", canvasObject, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(base::LogLevel::Error, std::string("Views/") + c.name)) << c.name;
        // The three counts look for remains in different places: anywhere in the scene, as a new
        // root, or under the canvas that was given as parent.
        EXPECT_EQ(scene.ObjectCount(), before) << c.name;
        EXPECT_EQ(scene.RootCount(), roots) << c.name;
        EXPECT_EQ(canvasObject->ChildCount(), 0u) << c.name;
    }
}

TEST_F(LayoutLoaderTest, FieldOrderDoesNotMatter) {
    // Fields are applied in name order; "nativeSize" comes before "sprite" and must still see it.
    SpriteStore::Default().Put("TestNative",
                               Sprite::Whole("TestNative", Texture::Filled(64, 32, 0xffffffff)));
    LayoutLoader loader(scene, &locator, &registry);
    // The order in this text does not decide the result, as the fields are applied by name.
    SceneObject* o = loader.FromText(R"({"root": {"name": "R", "components": [
        {"type": "Image", "sprite": "TestNative", "nativeSize": true}]}})",
                                     "Views/Native", canvasObject);
    ASSERT_NE(o, nullptr);
    // 64 x 32 is the texture's size, so it can come out just when the sprite was known as the
    // native size was applied.
    EXPECT_EQ(o->Rect().Size(), (Vector2{64, 32}));
}

TEST_F(LayoutLoaderTest, MissingOrRefusedLayoutsGiveNothing) {
    LayoutLoader loader(scene, &locator, &registry);
    base::LogCapture log;
    size_t before = scene.ObjectCount();
    EXPECT_EQ(loader.LoadView("MissingView"), nullptr);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "Views/MissingView"));
    // These names climb out of the folder, give an absolute one, contain a space or are empty.
    // Each must give null, whether it stands in the type or in the folder.
    for (auto [type, folder] :
         std::vector<std::pair<const char*, const char*>>{{"../ProbeView", ""},
                                                          {"ProbeView", ".."},
                                                          {"ProbeView", "/tmp"},
                                                          {"Probe View", ""},
                                                          {"", ""}}) {
        EXPECT_EQ(loader.LoadView(type, folder), nullptr) << type << " in " << folder;
    }
    EXPECT_EQ(scene.ObjectCount(), before);
}

// The engine's own layouts load with the engine's components alone; the client's tests load
// every layout with every subsystem's components registered.
TEST(LayoutResourcesTest, TheEnginesLayoutsLoad) {
    // No fixture is used: checking a layout needs a scene but no canvas or driver.
    Scene scene;
    ResourceLocator locator(KOLVAR_TEST_RESOURCES_DIR);
    // No registry is passed, unlike in the tests above, so the probe types are not involved.
    LayoutLoader loader(scene, &locator);
    auto layouts = locator.List("Views", ".json");
    // Listed names carry the folder but not the extension, the same form that Check takes.
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Views/WidgetGallery"), layouts.end());
    std::string error;
    EXPECT_TRUE(loader.Check("Views/WidgetGallery", &error)) << error;
    // Checking a layout must leave no objects behind, so it can be run over many layouts with one
    // scene.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

}  // namespace
}  // namespace kolvar::engine::testing
