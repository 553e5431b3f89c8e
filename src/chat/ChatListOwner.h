#pragma once
// What the global chat panel's message lists and conversation list share: they own the records of
// an engine recycling list beside them on the same object, set a row's texts only when they
// differ, and load the row's picture by its address, dropping one that arrives after the row was
// bound to another address.

#include <memory>
#include <string>

#include "lobby/HomeViewMediator.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RecyclingList.h"
#include "platform/engine/ui/Text.h"
#include "platform/inject/Promise.h"

namespace kolvar::chat {

class ChatListOwner : public engine::Component, public engine::IRecyclingListOwner {
public:
    engine::RecyclingList* List() const {
        return Object() ? Object()->Find<engine::RecyclingList>() : nullptr;
    }
    bool IsActive() const { return Object() && Object()->ActiveInHierarchy(); }
    // A full refresh: recount and rebind the rows in view.
    void Refresh() {
        if (auto* list = List()) list->Refresh();
    }

protected:
    void Awake() override {
        if (auto* list = List()) list->SetOwner(this);
    }
};

inline void SetIfDifferent(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get(); t && t->GetText() != value) t->SetText(value);
}

// Black until the picture arrives; `RowData` is the row's record holder with its `photoThb`.
template <typename RowData>
void LoadRowPicture(const base::Handle<engine::RawImage>& picture,
                    const base::Handle<RowData>& data, inject::PromiseToken& token,
                    const std::string& address) {
    auto* p = picture.Get();
    if (!p) return;
    p->SetTexture(nullptr);
    p->SetColour(engine::Colour::Black());
    token = {};
    auto* home = lobby::HomeViewMediator::Instance.Get();
    if (address.empty() || !home || !home->ProfilePictureService) return;
    auto promise = home->ProfilePictureService->Load(address);
    if (!promise) return;
    token = promise->Then([picture, data, address](const std::shared_ptr<engine::Texture>& t) {
        auto* d = data.Get();
        auto* p = picture.Get();
        // The row may show another record by now.
        if (!d || !p || d->photoThb != address || !t) return;
        p->SetTexture(t);
        p->SetColour(engine::Colour::White());
    });
}

}  // namespace kolvar::chat
