/*
 * Works out a rectangle's size and place from its anchors, pivot, position and size delta, first
 * within the parent's rectangle and then, through a chain of matrices, in the world. No result is
 * cached: a query walks up the parents again, so a change above shows at once, at a cost that
 * grows with depth. The walk ends at a root canvas, which takes its size and place from the
 * screen. The arithmetic runs in double and narrows to float in the results. Setters leave an
 * object under destruction alone, and those that can alter the size or pivot also queue a layout.
 */
#include "platform/engine/RectTransform.h"

#include <cmath>

#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

namespace {

// Rounding noise of the canvas scale (a few 1e-13 px) would put an edge that lies on a pixel
// border, such as the screen's right edge or 0, just beside it; such values snap to the border.
float SnapToPixel(double v) {
    // 3e-13 becomes 0, while a real fraction such as 10.5 passes through.
    double whole = std::round(v);
    return static_cast<float>(std::fabs(v - whole) < 1e-6 ? whole : v);
}

}  // namespace

bool RectTransform::IsDrivenByCanvas() const {
    // An object with a nested canvas is still placed by its own anchors; only a root canvas
    // follows the screen.
    Canvas* canvas = owner_->CanvasHere();
    return canvas && canvas->IsRootCanvas();
}

bool RectTransform::HasScreenRect() const {
    return Canvas::NearestOf(*owner_) != nullptr;
}

Vector2 RectTransform::EffectivePivot() const {
    // WorldFrame puts the canvas origin at the screen's centre, so its rectangle must be centred
    // on that origin whatever pivot_ holds.
    return IsDrivenByCanvas() ? Vector2{0.5f, 0.5f} : pivot_;
}

void RectTransform::SizeFrom(const RectD& p, double& w, double& h) const {
    if (IsDrivenByCanvas()) {
        const Scene& scene = owner_->GetScene();
        double scale = owner_->CanvasHere()->ScaleFactor();
        // Screen pixels become canvas units: 1920 px at a scale of 1.5 give a width of 1280.
        w = scene.ScreenWidth() / scale;
        h = scene.ScreenHeight() / scale;
        return;
    }
    // Anchors 0 to 1 in a parent 400 wide with a size delta of -20 give 380. With equal anchors
    // the parent's width drops out and the delta is the width.
    w = (static_cast<double>(anchorMax_.x) - anchorMin_.x) * p.w + sizeDelta_.x;
    h = (static_cast<double>(anchorMax_.y) - anchorMin_.y) * p.h + sizeDelta_.y;
}

void RectTransform::PivotFrom(const RectD& p, double& x, double& y) const {
    if (IsDrivenByCanvas()) {
        const Scene& scene = owner_->GetScene();
        x = scene.ScreenWidth() / 2.0;
        y = scene.ScreenHeight() / 2.0;
        return;
    }
    // The reference point lies between the anchors at the pivot's fraction. Anchors 0 to 1 and
    // pivot 0.25 give 0.25; in a parent spanning -200 to 200 that is -100, and an anchored
    // position of 10 puts the pivot at -90.
    double ax = anchorMin_.x + (static_cast<double>(anchorMax_.x) - anchorMin_.x) * pivot_.x;
    double ay = anchorMin_.y + (static_cast<double>(anchorMax_.y) - anchorMin_.y) * pivot_.y;
    x = p.x + ax * p.w + anchoredPosition_.x;
    y = p.y + ay * p.h + anchoredPosition_.y;
}

RectTransform::RectD RectTransform::RectFrom(const RectD& p) const {
    double w, h;
    SizeFrom(p, w, h);
    Vector2 pivot = EffectivePivot();
    // The pivot is the origin of local space: a width of 100 with pivot 0.25 spans -25 to 75.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

void RectTransform::SizeD(double& w, double& h) const {
    SizeFrom(ParentRectD(), w, h);
}

RectTransform::RectD RectTransform::LocalRectD() const {
    return RectFrom(ParentRectD());
}

RectTransform::RectD RectTransform::ParentRectD() const {
    SceneObject* parent = owner_->Parent();
    // Without a parent the anchors have nothing to span, so the size is the size delta alone.
    if (!parent || IsDrivenByCanvas()) return {0, 0, 0, 0};
    return parent->Rect().LocalRectD();
}

void RectTransform::LocalPivotD(double& x, double& y) const {
    PivotFrom(ParentRectD(), x, y);
}

Affine2 RectTransform::LocalMatrix() const {
    double x, y;
    LocalPivotD(x, y);
    return Affine2::TRS(x, y, rotation_, scale_.x, scale_.y);
}

void RectTransform::WorldFrame(Affine2& world, RectD& local) const {
    // Top-down from the root canvas (or the root), each rectangle placed in its parent's once.
    constexpr int kMaxDepth = 64;
    const RectTransform* chain[kMaxDepth];
    int n = 0;
    // Collects this rectangle first and its ancestors after it, so the chain is read backwards
    // below.
    for (const SceneObject* o = owner_; o && n < kMaxDepth; o = o->Parent()) {
        chain[n++] = &o->Rect();
        if (o->Rect().IsDrivenByCanvas()) break;
    }
    const RectTransform* top = chain[n - 1];
    RectD rect = top->LocalRectD();
    if (top->IsDrivenByCanvas()) {
        const Scene& scene = owner_->GetScene();
        double s = top->owner_->CanvasHere()->ScaleFactor();
        // From here on units are pixels: at 1920 px and a factor of 1.5, local x -640 lands on 960
        // - 960 = 0. The canvas rectangle's own rotation and scale take no part.
        world = Affine2::TRS(scene.ScreenWidth() / 2.0, scene.ScreenHeight() / 2.0, 0, s, s);
    } else {
        SceneObject* parent = top->owner_->Parent();
        // A parent exists here when the hierarchy is deeper than the chain can hold; its own
        // WorldMatrix() then covers the rest, so depth is not limited to 64.
        world = parent ? parent->Rect().WorldMatrix() * top->LocalMatrix() : top->LocalMatrix();
    }
    for (int i = n - 2; i >= 0; --i) {
        const RectTransform* r = chain[i];
        double x, y;
        // rect still holds the parent's rectangle here, and the pivot must be taken from it before
        // RectFrom replaces it with this one's.
        r->PivotFrom(rect, x, y);
        world = world * Affine2::TRS(x, y, r->rotation_, r->scale_.x, r->scale_.y);
        rect = r->RectFrom(rect);
    }
    local = rect;
}

Affine2 RectTransform::WorldMatrix() const {
    Affine2 m;
    RectD r;
    WorldFrame(m, r);
    return m;
}

Rect RectTransform::ParentRect() const {
    RectD p = ParentRectD();
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
            static_cast<float>(p.h)};
}

Rect RectTransform::LocalRect() const {
    RectD r = LocalRectD();
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
}

Vector2 RectTransform::Size() const {
    double w, h;
    SizeD(w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // An equal value returns early, so a layout that writes the same result again queues nothing.
    if (owner_->IsDestroying() || v == anchorMin_) return;
    anchorMin_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (owner_->IsDestroying() || v == anchorMax_) return;
    anchorMax_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (owner_->IsDestroying() || (min == anchorMin_ && max == anchorMax_)) return;
    anchorMin_ = min;
    anchorMax_ = max;
    MarkLayoutDirty();
}

void RectTransform::SetPivot(Vector2 v) {
    if (owner_->IsDestroying() || v == pivot_) return;
    pivot_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (owner_->IsDestroying()) return;
    // Position has no part in the size, so moving does not queue a layout.
    anchoredPosition_ = v;
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (owner_->IsDestroying() || v == sizeDelta_) return;
    sizeDelta_ = v;
    MarkLayoutDirty();
}

Vector2 RectTransform::OffsetMin() const {
    // Distance of the low corner from the low anchor; OffsetMax is the same for the high corner.
    // Position 10, size delta 100 and pivot 0.5 give -40 and 60.
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    if (owner_->IsDestroying()) return;
    Vector2 offset = v - OffsetMin();
    Vector2 newSize = sizeDelta_ - offset;
    // Moves the low corner and keeps the high one. Going from -40 to -20 in the example above
    // shrinks the delta to 80 and shifts the position by 10 to 20, so OffsetMax stays 20 + 40 =
    // 60.
    Vector2 shift = Vector2::Scale(offset, Vector2{1, 1} - pivot_);
    anchoredPosition_ += shift;
    if (newSize != sizeDelta_) {
        sizeDelta_ = newSize;
        MarkLayoutDirty();
    }
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (owner_->IsDestroying()) return;
    Vector2 offset = v - OffsetMax();
    Vector2 newSize = sizeDelta_ + offset;
    // The mirror case: the low corner stays, so the position moves by the pivot's share of the
    // change.
    Vector2 shift = Vector2::Scale(offset, pivot_);
    anchoredPosition_ += shift;
    if (newSize != sizeDelta_) {
        sizeDelta_ = newSize;
        MarkLayoutDirty();
    }
}

void RectTransform::SetWidth(float width) {
    RectD p = ParentRectD();
    // The size delta stores only what the anchors do not supply: a width of 300 stretched over a
    // 400 wide parent stores -100. If the parent is resized later, the width changes with it.
    float fromAnchors =
        static_cast<float>((static_cast<double>(anchorMax_.x) - anchorMin_.x) * p.w);
    SetSizeDelta({width - fromAnchors, sizeDelta_.y});
}

void RectTransform::SetHeight(float height) {
    RectD p = ParentRectD();
    float fromAnchors =
        static_cast<float>((static_cast<double>(anchorMax_.y) - anchorMin_.y) * p.h);
    SetSizeDelta({sizeDelta_.x, height - fromAnchors});
}

Vector3 RectTransform::LocalPosition() const {
    double x, y;
    LocalPivotD(x, y);
    return {static_cast<float>(x), static_cast<float>(y), z_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    if (owner_->IsDestroying()) return;
    // Stored before the canvas check, since the screen drives x and y but not z.
    z_ = p.z;
    if (IsDrivenByCanvas()) return;
    RectD parent = ParentRectD();
    // Solves PivotFrom for the anchored position, so the two formulas must change together.
    double ax = anchorMin_.x + (static_cast<double>(anchorMax_.x) - anchorMin_.x) * pivot_.x;
    double ay = anchorMin_.y + (static_cast<double>(anchorMax_.y) - anchorMin_.y) * pivot_.y;
    anchoredPosition_ = {static_cast<float>(p.x - (parent.x + ax * parent.w)),
                         static_cast<float>(p.y - (parent.y + ay * parent.h))};
}

void RectTransform::SetLocalZ(float z) {
    if (!owner_->IsDestroying()) z_ = z;
}

void RectTransform::SetLocalScale(Vector3 s) {
    if (owner_->IsDestroying()) return;
    scale_ = s;
}

void RectTransform::SetLocalRotation(float degrees) {
    if (owner_->IsDestroying()) return;
    rotation_ = degrees;
}

Vector3 RectTransform::WorldPosition() const {
    Affine2 m = WorldMatrix();
    float z = 0;
    for (const SceneObject* o = owner_; o; o = o->Parent()) {
        // Depths are simply added, without the parents' scale, and a root canvas's own z is
        // included.
        z += o->Rect().z_;
        if (o->Rect().IsDrivenByCanvas()) break;
    }
    // The pivot is the local origin, so the matrix's translation is its world position.
    return {SnapToPixel(m.tx), SnapToPixel(m.ty), z};
}

void RectTransform::SetWorldPosition(Vector3 p) {
    if (owner_->IsDestroying() || IsDrivenByCanvas()) return;
    SceneObject* parent = owner_->Parent();
    float parentZ = 0;
    Affine2 inverse;
    if (parent) {
        // A parent flattened by a zero scale has no inverse; the position, z included, then stays
        // as it was.
        if (!parent->Rect().WorldMatrix().Invert(inverse)) return;
        parentZ = parent->Rect().WorldPosition().z;
    }
    double x = p.x, y = p.y;
    if (parent) inverse.Apply(p.x, p.y, x, y);
    SetLocalPosition({static_cast<float>(x), static_cast<float>(y), p.z - parentZ});
}

float RectTransform::WorldRotation() const {
    float rotation = 0;
    for (const SceneObject* o = owner_; o; o = o->Parent()) {
        // A root canvas's rotation is left out, as in WorldFrame.
        if (o->Rect().IsDrivenByCanvas()) break;
        rotation += o->Rect().rotation_;
    }
    return rotation;
}

void RectTransform::SetWorldRotation(float degrees) {
    SceneObject* parent = owner_->Parent();
    SetLocalRotation(degrees - (parent ? parent->Rect().WorldRotation() : 0.0f));
}

// Multiplies the scales axis by axis and ignores rotation, so under a rotated, unevenly scaled
// parent it only approximates the matrix.
Vector3 RectTransform::LossyScale() const {
    Vector3 s{1, 1, 1};
    for (const SceneObject* o = owner_; o; o = o->Parent()) {
        if (o->Rect().IsDrivenByCanvas()) {
            float f = o->CanvasHere()->ScaleFactor();
            s = {s.x * f, s.y * f, s.z * f};
            break;
        }
        Vector3 l = o->Rect().scale_;
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

std::array<Vector2, 4> RectTransform::WorldCorners() const {
    RectD r;
    Affine2 m;
    WorldFrame(m, r);
    auto at = [&](double x, double y) {
        double ox, oy;
        m.Apply(x, y, ox, oy);
        return Vector2{SnapToPixel(ox), SnapToPixel(oy)};
    };
    // Goes round the rectangle: low x and low y, low x and high y, both high, high x and low y.
    return {at(r.x, r.y), at(r.x, r.y + r.h), at(r.x + r.w, r.y + r.h), at(r.x + r.w, r.y)};
}

// The upright box around the corners: a 100 by 100 square turned by 45 degrees gives about 141
// each way.
Rect RectTransform::WorldBounds() const {
    auto corners = WorldCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::LocalToWorld(Vector2 local) const {
    return WorldMatrix().Apply(local);
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    Affine2 inverse;
    // Without an inverse the result is a default Vector2; ScreenToLocalPoint reports the same case
    // as nullopt.
    if (!WorldMatrix().Invert(inverse)) return {};
    return inverse.Apply(world);
}

std::optional<Vector2> RectTransform::ScreenToLocalPoint(Vector2 screen) const {
    Affine2 inverse;
    if (!WorldMatrix().Invert(inverse)) return std::nullopt;
    return inverse.Apply(ScreenToWorld(screen));
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Affine2 world, inverse;
    RectD r;
    WorldFrame(world, r);
    if (!world.Invert(inverse)) return false;
    double x, y;
    Vector2 point = ScreenToWorld(screen);
    // Testing in local space keeps the check exact for rotated rectangles. The edges count as
    // inside, so a point on a shared border is in both neighbours.
    inverse.Apply(point.x, point.y, x, y);
    return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
}

void RectTransform::MarkLayoutDirty() {
    if (owner_->IsDestroying()) return;
    LayoutRebuilder& layout = owner_->GetScene().Layout();
    layout.MarkDirty(*this);
    // The parent may size or place this rectangle, so its layout is queued too; MarkDirty skips
    // rectangles that have no layout controller.
    if (SceneObject* parent = owner_->Parent()) layout.MarkDirty(parent->Rect());
}

// Writes the fields directly, not through the setters, so copying queues no layout.
void RectTransform::CopyLayoutFrom(const RectTransform& other) {
    anchorMin_ = other.anchorMin_;
    anchorMax_ = other.anchorMax_;
    pivot_ = other.pivot_;
    anchoredPosition_ = other.anchoredPosition_;
    sizeDelta_ = other.sizeDelta_;
    z_ = other.z_;
    rotation_ = other.rotation_;
    scale_ = other.scale_;
}

}  // namespace kolvar::engine
