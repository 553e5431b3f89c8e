/*
 * Binds both models under their interfaces, so that users such as the seat mediator ask for
 * IIngameModel without knowing the class behind it; commands and mediators are left untouched.
 */
#include "table/IngameServiceConfig.h"

#include "table/IngameModel.h"
#include "table/ScoreboardModel.h"

namespace kolvar::table {

void IngameServiceConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                    inject::MediationBinder&) {
    injection.BindSingleton<ScoreboardUpdatedSignal>(inject::Sharing::Shared);
    injection.BindSingleton<IIngameModel, IngameModel>(inject::Sharing::Shared);
    injection.BindSingleton<IScoreboardModel, ScoreboardModel>(inject::Sharing::Shared);
}

}  // namespace kolvar::table
