#pragma once
// Fills the rules pages from one localized text, keeps the page dots in step with the scroll
// position, snaps to a whole page when the pointer is released, and runs the terms acceptance:
// accept sends "$CPUV", leaving without accepting logs out.

#include <memory>
#include <string>
#include <vector>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "framework/PreferenceStoreService.h"
#include "lobby/HowToView.h"
#include "platform/engine/ui/Image.h"
#include "platform/standins/FacebookPlatform.h"
#include "signin/SigninSettings.h"

namespace kolvar::lobby {

class HowToViewMediator : public framework::LoggingMediatorOf<HowToView> {
public:
    static constexpr float kPageWidth = 677;
    static constexpr double kSnapSeconds = 0.5;
    static constexpr const char* kPageBreak = "_END_OF_PAGE_";
    static const char* const kRules;
    static const char* const kDuelRules;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void Update() override;

    int CurrentIndex() const { return _currentIndex; }
    int PageCount() const { return static_cast<int>(_texts.size()); }
    // The page a horizontal scroll position shows, halves to the even page.
    static int PageAt(float normalized, int pages);
    // The rules text cut at every page break, each part trimmed; empty parts stay pages.
    static std::vector<std::string> SplitPages(const std::string& text);

    void OnAccept();
    void OnBack();
    void OnLeave() { Close(true); }
    void OnStay();

private:
    void Close(bool leave);
    void SetDot(int index, bool active);
    // A flag of the signed-in user's "puv" variable; 0 when missing.
    std::int64_t UserFlag(const char* key) const;
    void OpenPage(const std::string& path) const;
    std::string T(const std::string& text) const;

    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<framework::IPersistenceService> persistence_;
    std::shared_ptr<standins::IFacebookPlatform> facebook_;
    std::shared_ptr<signin::SigninSettings> settings_;

    std::vector<base::Handle<engine::Image>> _dots;
    std::vector<base::Handle<engine::Text>> _texts;
    int _currentIndex = 0;
};

}  // namespace kolvar::lobby
