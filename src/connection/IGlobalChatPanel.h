#pragma once
// The global chat panel as the screens below chat see it when they open it: the conversation it
// opens on, set right after getting (or creating) the panel and read by the panel once, shortly
// after it registers. Empty opens the public channel, "0" the private tab with no conversation
// chosen, a server user name the conversation with that user.

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"

namespace kolvar::connection {

class IGlobalChatPanel {
public:
    virtual ~IGlobalChatPanel() = default;
    virtual void SetUserId(const std::string& userId) = 0;

    // What a screen with a chat badge opens on: the private tab while the badge (unread private
    // messages) shows, the public channel otherwise.
    static void OpenFrom(engine::View* panel, const base::Handle<engine::SceneObject>& badge) {
        auto* p = dynamic_cast<IGlobalChatPanel*>(panel);
        if (!p) return;
        const engine::SceneObject* b = badge.Get();
        p->SetUserId(b && b->ActiveSelf() ? "0" : "");
    }
};

}  // namespace kolvar::connection
