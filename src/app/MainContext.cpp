#include "app/MainContext.h"

#include "app/standins/StandInConfigs.h"
#include "framework/Audio.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"

namespace kolvar::app {

std::vector<std::string>& StartupTrace::Entries() {
    static std::vector<std::string> entries;
    return entries;
}

void StartupTrace::Record(std::string entry) { Entries().push_back(std::move(entry)); }

namespace {
inject::ConfigureFn Traced(const char* name,
                           void (*fn)(inject::CommandBinder&, inject::InjectionBinder&, inject::MediationBinder&)) {
    return [name, fn](inject::CommandBinder& c, inject::InjectionBinder& i, inject::MediationBinder& m) {
        StartupTrace::Record(name);
        fn(c, i, m);
    };
}
}  // namespace

std::vector<inject::ConfigureFn> Context::ConfigureFunctions() {
    using namespace framework;
    return {
        Traced("InternetStatusConfig", &InternetStatusConfig::Configure),
        Traced("LocalizationConfig", &LocalizationConfig::Configure),
        Traced("PersistenceServiceConfig", &PersistenceServiceConfig::Configure),
        Traced("RoutineRunnerServiceConfig", &RoutineRunnerServiceConfig::Configure),
        Traced("ViewManagerConfig", &ViewManagerConfig::Configure),
        Traced("LoginConfig", &LoginConfig::Configure),
        Traced("ConfigLoaderConfig", &ConfigLoaderConfig::Configure),
        Traced("SmartFoxServiceConfig", &SmartFoxServiceConfig::Configure),
        Traced("ProfilePictureConfig", &ProfilePictureConfig::Configure),
        Traced("ReportConfig", &ReportConfig::Configure),
        Traced("IngameServiceConfig", &IngameServiceConfig::Configure),
        Traced("AudioServiceConfig", &AudioServiceConfig::Configure),
        Traced("LazyLoadingConfig", &LazyLoadingConfig::Configure),
        Traced("Context.MapBindings", &Context::MapBindings),
    };
}

Context::Context(inject::INode& view) : inject::Context(view, ConfigureFunctions()) {}
Context::Context(inject::INode& view, inject::StartMode mode) : inject::Context(view, ConfigureFunctions(), mode) {}

}  // namespace kolvar::app
