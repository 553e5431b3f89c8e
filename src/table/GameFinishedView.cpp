/*
 * Animates the confetti. Animate copies random prefabs into random containers and gives each copy
 * tweens for path, rotation and opacity, while PieceEnd draws its landing point. The tweens hold
 * handles and check them, since the path tween destroys the piece on completion.
 */
#include "table/GameFinishedView.h"

#include <cmath>

#include "framework/Platform.h"
#include "framework/UiHelpers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::table {

using engine::Vector2;

// Draws points until one is far enough from the start. Below the middle, x falls in -370 to -171
// or 170 to 369, which always passes. At or above it a draw can fail: (100, 50) is about 112 away
// and is drawn again, (100, 120) is about 156 away and is kept.
Vector2 GameFinishedView::PieceEnd() {
    auto& random = engine::Random::Shared();
    for (;;) {
        const float y = float(random.Range(-300, 200));
        float x;
        if (y < 0) {
            const float side = random.Range(0, 2) == 0 ? -270.0f : 270.0f;
            x = float(random.Range(-100, 100)) + side;
        } else {
            x = float(random.Range(-570, 570));
        }
        if (std::hypot(x, y) >= kMinimumDistance) return {x, y};
    }
}

void GameFinishedView::Animate(std::int32_t particleCount) {
    auto* tweens = framework::Platform::Current().tweens;
    auto* object = Object();
    if (!tweens || !object || particleCount <= 0 || ParticlePrefabs.empty() ||
        ParticleContainer.empty())
        return;
    auto& scene = object->GetScene();
    auto& random = engine::Random::Shared();
    for (std::int32_t i = 0; i < particleCount; ++i) {
        // Spreads the starts over 0 to 1.3 seconds; the added 0.3 keeps the delay from being
        // negative.
        const double delay = double(random.Range(-0.3f, 1.0f)) + 0.3;
        const auto& prefab = ParticlePrefabs[size_t(random.Range(0, int(ParticlePrefabs.size())))];
        const auto& parent =
            ParticleContainer[size_t(random.Range(0, int(ParticleContainer.size())))];
        if (!prefab || !parent) continue;
        engine::SceneObject* piece = scene.Copy(*prefab, &parent->Object());
        if (!piece) continue;
        piece->SetActive(true);
        // The first control point sends the piece upward from the middle; the second, 800 above
        // the landing point, makes it come down from above.
        const Vector2 start{0, 0}, startControl{0, 100};
        const Vector2 end = PieceEnd();
        const Vector2 endControl{end.x, end.y + 800};
        piece->Rect().SetAnchoredPosition(start);
        auto handle = base::MakeHandle(piece);
        tweens->Value(handle, 0.0f, 1.0f, kPieceSeconds)
            .SetDelay(delay)
            .SetEase(tween::Ease::Linear)
            .OnUpdate([handle, start, startControl, end, endControl](float t) {
                if (auto* p = handle.Get())
                    p->Rect().SetAnchoredPosition(
                        framework::BezierCurve::Cubic(t, start, startControl, end, endControl));
            })
            .OnComplete([handle] {
                if (auto* p = handle.Get()) p->GetScene().Destroy(p);
            });
        const float angle = float(random.Range(0, 180));
        tweens->Value(handle, 0.0f, angle, kPieceSeconds)
            .SetDelay(delay)
            .OnUpdate([handle](float a) {
                if (auto* p = handle.Get()) p->Rect().SetLocalRotation(a);
            });
        auto* image = piece->Find<engine::Image>();
        if (!image) continue;
        auto colour = image->GetColour();
        // Transparent from the outset, so pieces still waiting out their delay do not show as a
        // heap at the start point.
        colour.a = 0;
        image->SetColour(colour);
        auto fade = [handle](float alpha) {
            if (auto* p = handle.Get())
                if (auto* im = p->Find<engine::Image>()) {
                    auto c = im->GetColour();
                    c.a = alpha;
                    im->SetColour(c);
                }
        };
        tweens->Value(handle, 0.0f, 1.0f, 0.1).SetDelay(delay).OnUpdate(fade);
        // Fading out begins 0.4 seconds into the flight and takes 0.4, so the piece is gone from
        // sight just as its 0.8 second path ends and it is destroyed.
        tweens->Value(handle, 1.0f, 0.0f, 0.4).SetDelay(delay + 0.4).OnUpdate(fade);
    }
}

}  // namespace kolvar::table
