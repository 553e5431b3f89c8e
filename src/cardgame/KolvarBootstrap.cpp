/*
 * Owns the context: a repeated Awake keeps the existing one, and destroying the component releases
 * it.
 */
#include "cardgame/KolvarBootstrap.h"

#include "platform/engine/SceneObject.h"

namespace kolvar::cardgame {

void KolvarBootstrap::Awake() {
    Object()->KeepAcrossSceneLoads();
    if (!context_) context_ = std::make_unique<KolvarContext>(*Object());
}

void KolvarBootstrap::OnDestroy() {
    context_.reset();
}

}  // namespace kolvar::cardgame
