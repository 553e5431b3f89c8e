/*
 * Drives the sprites of a partner's row and the pulse of the launcher button. A row keeps no
 * separate state: the sprite on its image tells whether it is active, and the blink reads it to
 * choose the next one.
 */
#include "chat/PrivateChatView.h"

#include "framework/Platform.h"
#include "platform/engine/ui/Colour.h"

namespace kolvar::chat {

void PrivateChatUserItemView::Show(const std::string& sprite) {
    if (auto* i = Image.Get()) i->SetSpriteByName(sprite);
}

bool PrivateChatUserItemView::ShowsActive() const {
    auto* i = Image.Get();
    return i && i->SpriteName() == SpriteActive;
}

void PrivateChatUserItemView::UnreadAnimation(bool on) {
    // Killing the old timer first keeps repeated calls from leaving two blinks that toggle the
    // same image. The row then starts on SpriteReaded, so the first tick shows SpriteNew.
    blink_.Kill();
    if (on)
        if (auto* tweens = framework::Platform::Current().tweens) {
            auto self = base::MakeHandle(this);
            blink_ = tweens->RepeatForever(self, 0.5, [self] {
                auto* v = self.Get();
                auto* i = v ? v->Image.Get() : nullptr;
                if (i) v->Show(i->SpriteName() == v->SpriteNew ? v->SpriteReaded : v->SpriteNew);
            });
        }
    Show(SpriteReaded);
}

void PrivateChatUserItemView::SetActive(bool active) {
    blink_.Kill();
    Show(active ? SpriteActive : SpriteReaded);
}

void PrivateChatButtonView::Animate(bool run) {
    auto* tweens = framework::Platform::Current().tweens;
    auto* image = Object() ? Object()->Find<engine::Image>() : nullptr;
    if (!tweens || !image) return;
    auto target = base::MakeHandle(image);
    auto setAlpha = [target](float a) {
        if (auto* i = target.Get()) {
            auto c = i->GetColour();
            c.a = a;
            i->SetColour(c);
        }
    };
    if (run) {
        if (pulsing_) return;
        pulsing_ = true;
        // Alpha runs from 1 to 0.5 in half a second and back again, one full pulse per second. The
        // pulsing_ check above keeps a repeated call from stacking a second endless tween.
        pulse_ = tweens->Value(target, 1.0f, 0.5f, 0.5);
        pulse_.SetLoops(-1, tween::LoopType::Yoyo).OnUpdate(setAlpha);
        return;
    }
    if (pulsing_) pulse_.Complete();
    pulsing_ = false;
    auto fade = tweens->Value(target, image->GetColour().a, 1.0f, 0.2);
    fade.OnUpdate(setAlpha);
}

}  // namespace kolvar::chat
