/*
 * Turns a list of configure functions into the main context's start-up. Each function is wrapped
 * so that its name lands in StartupTrace just before it runs, and the two constructors hand the
 * ordered list to the base context. ConnectionConfig groups the connection with the services
 * around it and binds some defaults only where nothing was bound yet, so an earlier binding wins.
 * Context::MapBindings closes the list.
 */
#include "app/MainContext.h"

#include "app/ConnectionLossScreens.h"
#include "app/standins/StandInConfigs.h"
#include "app/standins/StandInStore.h"
#include "chat/ChatService.h"
#include "connection/ProfilePictureConfig.h"
#include "connection/SmartFoxServiceConfig.h"
#include "framework/Audio.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"
#include "lobby/HomeScreen.h"
#include "signin/LoginConfig.h"
#include "signin/SigninPlatformConfig.h"
#include "table/IngameServiceConfig.h"

namespace kolvar::app {

// The function-local static is built on first use, so recording works even before other static
// objects are set up. Callers get the list itself, not a copy, and no lock guards it.
std::vector<std::string>& StartupTrace::Entries() {
    static std::vector<std::string> entries;
    return entries;
}

void StartupTrace::Record(std::string entry) {
    Entries().push_back(std::move(entry));
}

namespace {
// The closure keeps the name pointer, not a copy of the text, so pass a string literal. Recording
// comes first: a function that throws is still the last entry in the trace.
inject::ConfigureFn Traced(const char* name,
                           void (*fn)(inject::CommandBinder&, inject::InjectionBinder&,
                                      inject::MediationBinder&)) {
    return [name, fn](inject::CommandBinder& c, inject::InjectionBinder& i,
                      inject::MediationBinder& m) {
        StartupTrace::Record(name);
        fn(c, i, m);
    };
}
// The connection with what it needs of the screens, and the services of the subsystems after it.
void ConnectionConfig(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                      inject::MediationBinder& mediation) {
    if (!injection.HasBinding<connection::IConnectionLossScreens>())
        injection.BindSingleton<connection::IConnectionLossScreens, ConnectionLossScreens>(
            inject::Sharing::Shared);
    connection::SmartFoxServiceConfig::Configure(commands, injection, mediation);
    // Bound without a HasBinding check, unlike the home screen and the ad loader below.
    injection.BindSingleton<connection::IChatService, chat::ChatService>(inject::Sharing::Shared);
    LaterServicesConfig::Configure(commands, injection, mediation);
    // What a sign-in hands over to, unless a test bound its own.
    if (!injection.HasBinding<signin::IHomeScreen>())
        injection.BindSingleton<signin::IHomeScreen, lobby::HomeScreen>(inject::Sharing::Shared);
    if (!injection.HasBinding<signin::IAdLoader>())
        injection.BindSingleton<signin::IAdLoader, StandInAdLoader>(inject::Sharing::Shared);
}
}  // namespace

std::vector<inject::ConfigureFn> Context::ConfigureFunctions() {
    using namespace framework;
    // Order matters because HasBinding in ConnectionConfig sees only what ran earlier. The trace
    // entry "SmartFoxServiceConfig" stands for the whole of ConnectionConfig.
    return {
        Traced("InternetStatusConfig", &InternetStatusConfig::Configure),
        Traced("LocalizationConfig", &LocalizationConfig::Configure),
        Traced("PersistenceServiceConfig", &PersistenceServiceConfig::Configure),
        Traced("RoutineRunnerServiceConfig", &RoutineRunnerServiceConfig::Configure),
        Traced("ViewManagerConfig", &ViewManagerConfig::Configure),
        Traced("SigninPlatformConfig", &signin::SigninPlatformConfig::Configure),
        Traced("LoginConfig", &signin::LoginConfig::Configure),
        Traced("ConfigLoaderConfig", &signin::ConfigLoaderConfig::Configure),
        Traced("SmartFoxServiceConfig", &ConnectionConfig),
        Traced("ProfilePictureConfig", &connection::ProfilePictureConfig::Configure),
        Traced("ReportConfig", &ReportConfig::Configure),
        Traced("IngameServiceConfig", &table::IngameServiceConfig::Configure),
        Traced("AudioServiceConfig", &AudioServiceConfig::Configure),
        Traced("LazyLoadingConfig", &LazyLoadingConfig::Configure),
        Traced("Context.MapBindings", &Context::MapBindings),
    };
}

// ConfigureFunctions has to be static: it is called before the base context exists.
Context::Context(inject::INode& view) : inject::Context(view, ConfigureFunctions()) {}
Context::Context(inject::INode& view, inject::StartMode mode)
    : inject::Context(view, ConfigureFunctions(), mode) {}

}  // namespace kolvar::app
