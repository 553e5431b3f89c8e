#pragma once
// The rectangle of a scene object, placed in its parent's rectangle by anchors, pivot, anchored
// position and size delta. World space is screen pixels (origin bottom-left) for the overlay
// canvas: the root canvas's rectangle is the screen divided by the canvas scale.
//
// With parent rectangle P (in the parent's own space):
//   pivot position = P.min + lerp(anchorMin, anchorMax, pivot) × P.size + anchoredPosition
//   size          = (anchorMax − anchorMin) × P.size + sizeDelta
//   offsetMin     = anchoredPosition − sizeDelta × pivot
//   offsetMax     = anchoredPosition + sizeDelta × (1 − pivot)

#include <array>
#include <cstdint>
#include <optional>

#include "platform/base/Handle.h"
#include "platform/engine/Affine2.h"
#include "platform/engine/Vector.h"

namespace kolvar::engine {

class SceneObject;

class RectTransform : public virtual base::Trackable {
public:
    explicit RectTransform(SceneObject& owner) : owner_(&owner) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    SceneObject& Object() const { return *owner_; }
    base::Handle<RectTransform> RectHandle() { return HandleOf<RectTransform>(this); }

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredX(float x) { SetAnchoredPosition({x, anchoredPosition_.y}); }
    void SetAnchoredY(float y) { SetAnchoredPosition({anchoredPosition_.x, y}); }
    void SetSizeDelta(Vector2 v);

    // Offsets of the corners from the anchors; setting one moves the anchored position and the
    // size delta so that the other corner stays.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own space, relative to the pivot.
    Rect LocalRect() const;
    Vector2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Sets the size along one axis, keeping the anchors (changes the size delta).
    void SetWidth(float width);
    void SetHeight(float height);

    // Position of the pivot in the parent's space.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    void SetLocalZ(float z);
    Vector3 LocalScale() const { return scale_; }
    void SetLocalScale(Vector3 s);
    void SetLocalScale(float uniform) { SetLocalScale(Vector3{uniform, uniform, 1}); }
    // Rotation about z in degrees, counter-clockwise.
    float LocalRotation() const { return rotation_; }
    void SetLocalRotation(float degrees);

    Vector3 WorldPosition() const;
    void SetWorldPosition(Vector3 p);
    float WorldRotation() const;
    void SetWorldRotation(float degrees);
    // Product of the scales up to the canvas (exact for unrotated or uniformly scaled chains).
    Vector3 LossyScale() const;

    // Corners in world space (screen pixels under the overlay canvas): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    Rect WorldBounds() const;

    Vector2 LocalToWorld(Vector2 local) const;
    Vector2 WorldToLocal(Vector2 world) const;
    // Screen pixels to this rectangle's own space (relative to the pivot); none when the
    // rectangle is flattened by a zero scale.
    std::optional<Vector2> ScreenToLocalPoint(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // World is screen for the overlay canvas.
    static Vector2 WorldToScreen(Vector2 world) { return world; }
    static Vector2 ScreenToWorld(Vector2 screen) { return screen; }

    // Local space → world space.
    Affine2 WorldMatrix() const;
    // The parent's rectangle in the parent's own space; zero at the origin for a root.
    Rect ParentRect() const;
    // The root canvas takes its rectangle from the screen.
    bool IsDrivenByCanvas() const;
    // Under a canvas, so that its corners are screen pixels; objects outside every canvas have no
    // screen rectangle.
    bool HasScreenRect() const;

    // Flags the layouts that depend on this rectangle (its own and its parent's) for the next
    // layout pass.
    void MarkLayoutDirty();

    // Copies the layout values (anchors, pivot, positions, size, rotation, scale).
    void CopyLayoutFrom(const RectTransform& other);

private:
    friend class LayoutRebuilder;
    struct RectD {
        double x, y, w, h;
    };
    RectD LocalRectD() const;
    RectD RectFrom(const RectD& parent) const;
    void SizeFrom(const RectD& parent, double& w, double& h) const;
    void PivotFrom(const RectD& parent, double& x, double& y) const;
    void WorldFrame(Affine2& world, RectD& local) const;
    RectD ParentRectD() const;
    void SizeD(double& w, double& h) const;
    void LocalPivotD(double& x, double& y) const;
    Vector2 EffectivePivot() const;
    Affine2 LocalMatrix() const;

    SceneObject* owner_;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    float z_ = 0;
    float rotation_ = 0;
    Vector3 scale_{1, 1, 1};
    bool layoutQueued_ = false;
    uint64_t rebuiltInPass_ = 0;
};

}  // namespace kolvar::engine
