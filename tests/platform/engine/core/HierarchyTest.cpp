/*
 * Builds small object trees and checks how they are searched, ordered and switched on or off. Each
 * test makes its own Scene, and no frame is run, so the results must hold as soon as the call
 * returns. Two rules run through the searches: walks are pre-order, parent before children and
 * siblings in order, and component searches skip objects that are inactive themselves or through a
 * parent unless the caller asks for them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "tests/platform/engine/core/Trace.h"

namespace kolvar::engine {
namespace {

using ::testing::ElementsAre;

// Not a Component, so it can't be looked up by component type. FindAllImplementing has to test
// each component for it.
class IRow {
public:
    virtual ~IRow() = default;
    virtual int Index() const = 0;
};
class Base : public Component {};
class Derived : public Base, public IRow {
public:
    int index = 0;
    int Index() const override { return index; }
};
class Marker : public Component {
public:
    std::string where;
};

std::vector<std::string> Names(const std::vector<Marker*>& markers) {
    std::vector<std::string> out;
    for (auto* m : markers) out.push_back(m->where);
    return out;
}

// The two lookups treat inheritance differently. Find matches the exact type, so a Derived doesn't
// answer for Base, while FindAllImplementing accepts whatever converts to the type asked for. That
// is why Base gives null in the first and two hits in the second, with the hidden object left out.
TEST(Hierarchy, ComponentsAreFoundByExactTypeAndInterfacesByFindAllImplementing) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    root->Add<Derived>()->index = 1;
    SceneObject* hidden = scene.CreateObject("Hidden", root, false);
    hidden->Add<Derived>()->index = 2;
    scene.CreateObject("Shown", root)->Add<Derived>()->index = 3;
    EXPECT_EQ(root->Find<Base>(), nullptr) << "a subclass is a different type";
    EXPECT_NE(root->Find<Derived>(), nullptr);
    std::vector<int> active, all;
    for (IRow* r : FindAllImplementing<IRow>(*root)) active.push_back(r->Index());
    for (IRow* r : FindAllImplementing<IRow>(*root, true)) all.push_back(r->Index());
    EXPECT_THAT(active, ElementsAre(1, 3));
    EXPECT_THAT(all, ElementsAre(1, 2, 3));
    EXPECT_EQ(FindAllImplementing<Base>(*root).size(), 2u);
}

TEST(Hierarchy, SearchesThroughChildrenAndParents) {
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B", a, false);
    // C is created active but sits under the inactive B, so it counts as inactive too. It also
    // comes before D in pre-order, which lets the two forms of the search give different answers.
    SceneObject* c = scene.CreateObject("C", b);
    SceneObject* d = scene.CreateObject("D", a);
    c->Add<Marker>()->where = "C";
    d->Add<Marker>()->where = "D";
    EXPECT_EQ(a->FindInChildren<Marker>()->where, "D") << "inactive subtrees are skipped";
    EXPECT_EQ(a->FindInChildren<Marker>(true)->where, "C") << "pre-order when inactive ones count";
    std::vector<Marker*> found;
    a->FindAllInChildren(found, true);
    EXPECT_THAT(Names(found), ElementsAre("C", "D"));
    a->Add<Marker>()->where = "A";
    EXPECT_EQ(a->FindInChildren<Marker>()->where, "A") << "the object itself first";
    EXPECT_EQ(c->FindInParents<Marker>(true)->where, "C");
    // C is passed over because B switches it off, B has no Marker, and so the walk ends at A.
    EXPECT_EQ(c->FindInParents<Marker>()->where, "A") << "inactive objects on the way are skipped";
    EXPECT_EQ(d->FindInParents<Marker>()->where, "D");
}

TEST(Hierarchy, FindByNameAndPath) {
    Scene scene;
    // This inactive object is first among the roots, so a search by name that ignored activity
    // would return it.
    SceneObject* first = scene.CreateObject("Bootstrap", nullptr, false);
    SceneObject* shell = scene.CreateObject("Shell");
    SceneObject* nested = scene.CreateObject("Bootstrap", shell);
    SceneObject* later = scene.CreateObject("Bootstrap");
    EXPECT_EQ(scene.FindByName("Bootstrap"), nested)
        << "the first active one, pre-order over the roots";
    nested->SetActive(false);
    EXPECT_EQ(scene.FindByName("Bootstrap"), later);
    (void)first;

    SceneObject* title = scene.CreateObject("TitlePanel", shell);
    SceneObject* text = scene.CreateObject("MessageText", title, false);
    struct Case {
        const char* path;
        SceneObject* expected;
    } cases[] = {
        {"TitlePanel/MessageText", text}, {"TitlePanel", title}, {"TitlePanel/Missing", nullptr},
        {"MessageText", nullptr},         {"", nullptr},         {"TitlePanel//MessageText", text}};
    for (const auto& c : cases) EXPECT_EQ(shell->FindChild(c.path), c.expected) << c.path;
    EXPECT_EQ(scene.FindByPath("Shell/TitlePanel/MessageText"), text);
    EXPECT_EQ(scene.FindByPath("Nowhere/TitlePanel"), nullptr);
    title->SetName("Header");
    EXPECT_EQ(shell->FindChild("Header/MessageText"), text) << "names change at run time";
}

TEST(Hierarchy, SiblingOrder) {
    Scene scene;
    SceneObject* p = scene.CreateObject("P");
    std::vector<SceneObject*> kids;
    for (const char* n : {"a", "b", "c", "d"}) kids.push_back(scene.CreateObject(n, p));
    auto order = [&] {
        std::string s;
        for (size_t i = 0; i < p->ChildCount(); ++i) s += p->Child(i)->Name();
        return s;
    };
    // Each step starts from the order the one before it left. Indexes out of range are clamped: 99
    // puts d last and -5 puts b first. Only -1 and -2 are markers of this table and never reach
    // SetSiblingIndex. Moving a to 2 in "abcd" gives "bcad", so the index is the place after the
    // move.
    struct Step {
        int who;
        int index;  // -1: MoveToFirst, -2: MoveToLast
        const char* after;
    } steps[] = {{3, 0, "dabc"},  {3, 99, "abcd"}, {0, 2, "bcad"},
                 {2, -1, "cbad"}, {0, -2, "cbda"}, {1, -5, "bcda"}};
    for (const auto& s : steps) {
        if (s.index == -1) {
            kids[s.who]->MoveToFirst();
        } else if (s.index == -2) {
            kids[s.who]->MoveToLast();
        } else {
            kids[s.who]->SetSiblingIndex(s.index);
        }
        EXPECT_EQ(order(), s.after);
    }
    EXPECT_EQ(kids[3]->SiblingIndex(), 2);
    SceneObject* r2 = scene.CreateObject("R2");
    r2->MoveToFirst();
    EXPECT_EQ(scene.Root(0), r2) << "roots have an order too";
}

// An object created under an inactive parent isn't awakened until it first becomes active. Moving
// it under On brings Awake and OnEnable, moving it back brings OnDisable, and making it a root
// enables it again without a second Awake.
TEST(Hierarchy, ReparentingChangesActivity) {
    std::vector<std::string> log;
    Scene scene;
    SceneObject* on = scene.CreateObject("On");
    SceneObject* off = scene.CreateObject("Off", nullptr, false);
    SceneObject* item = scene.CreateObject("Item", off);
    item->Add<testing::Traced>(&log, "Item");
    EXPECT_TRUE(log.empty());
    item->SetParent(on);
    item->SetParent(off);
    item->SetParent(nullptr);
    EXPECT_THAT(log, ElementsAre("Item.Awake", "Item.OnEnable", "Item.OnDisable", "Item.OnEnable"));
    // Losing its parent makes the item a root, placed after the existing ones.
    EXPECT_EQ(scene.Root(scene.RootCount() - 1), item);
    EXPECT_EQ(off->ChildCount(), 0u);
}

class AView : public View {};
class BView : public View {};

// Unlike the component searches, this walk has no switch for inactive objects: X is inactive and
// its view is still visited. Y's Marker is passed over because it isn't a view.
TEST(Hierarchy, VisitViewsWalksInactiveObjectsInPreOrder) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    scene.CreateObject("X", root, false)->Add<AView>();
    SceneObject* y = scene.CreateObject("Y", root);
    y->Add<Marker>();
    y->Add<BView>();
    root->Add<AView>();
    std::vector<std::string> seen;
    root->VisitViews(
        [&](inject::IView& v) { seen.push_back(v.ViewType() == typeid(AView) ? "A" : "B"); });
    EXPECT_THAT(seen, ElementsAre("A", "A", "B"));
    EXPECT_EQ(y->ParentNode(), root);
}

}  // namespace
}  // namespace kolvar::engine
