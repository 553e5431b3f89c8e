/*
 * Cuts one message text into pages, lays them side by side with one dot per page, and handles the
 * answer to the terms of use. OnRegister wires the buttons and builds the copies, so that one
 * index means the same page in _texts, _dots and _currentIndex. Update moves that index while the
 * pointer is held and slides the content to it on release. Accepting, going back and leaving meet
 * in Close, which logs the user out or just destroys the view, depending on a flag read afresh
 * from the user's variables.
 */
#include "lobby/HowToViewMediator.h"

#include <algorithm>
#include <cmath>

#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "framework/AlertView.h"
#include "framework/Platform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/InputState.h"
#include "platform/gameserver/Request.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

namespace {

void Show(const base::Handle<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
template <typename T>
void Show(const base::Handle<T>& component, bool shown) {
    // Switches the whole object that carries the component, so a hidden button disappears instead
    // of merely ceasing to react.
    if (auto* c = component.Get()) c->Object()->SetActive(shown);
}
template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

std::string Trimmed(std::string_view text) {
    // Compared character by character because std::isspace depends on the locale and is undefined
    // for negative char values, which the bytes of Turkish letters in UTF-8 can be.
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Copied, because the view points into the caller's text.
    return std::string(text);
}

}  // namespace

// The rules, pages separated by the page break. The Turkish text is its own message id, as
// every text of the client is.
const char* const HowToViewMediator::kRules = framework::N_(
    "OYUNUN AMACI\n"
    "\n"
    "Kolvar iki ya da dört kişiyle oynanır. Dört kişilik masalarda karşılıklı oturanlar eştir ve "
    "puanları birlikte sayılır. 101 puana ilk ulaşan taraf oyunu kazanır._END_OF_PAGE_KART ALMA\n"
    "\n"
    "Sıra sizdeyken elinizden bir kartı ortaya atın. Attığınız kart ortadaki en üstteki kartla "
    "aynıysa ortadaki bütün kartları alırsınız.\n"
    "\n"
    "Vale ortada ne varsa hepsini alır._END_OF_PAGE_KOLVAR\n"
    "\n"
    "Ortada tek bir kart varken aynı kartı atarsanız Kolvar yaparsınız ve 10 puan kazanırsınız.\n"
    "\n"
    "Tek bir valenin üstüne vale ile yapılan Kolvar 20 puandır._END_OF_PAGE_PUANLAR\n"
    "\n"
    "Her as 1, her vale 1 puandır. Sinek ikilisi 2, karo onlusu 3 puandır.\n"
    "\n"
    "El sonunda en çok kartı toplayan taraf 3 puan daha alır; eşitlikte kimse "
    "almaz._END_OF_PAGE_DAĞITIM\n"
    "\n"
    "Eller boşaldıkça yeni kartlar dağıtılır. Destenin son kartı da oynandığında ortada kalan "
    "kartlar son alan oyuncuya gider ve el biter.\n"
    "\n"
    "İyi oyunlar!");
// Two breaks make three pages, each beginning with its heading. A translation has to carry the
// break marks over unchanged, since the text is cut only after it has been translated.
const char* const HowToViewMediator::kDuelRules = framework::N_(
    "DÜELLO\n"
    "\n"
    "Düelloda iki oyuncu karşı karşıya oynar. Bahis miktarını seçin; sizinle aynı bahsi seçen bir "
    "rakip bulununca oyun başlar._END_OF_PAGE_KURALLAR\n"
    "\n"
    "Kart alma, Kolvar ve puanlar masa oyunlarıyla aynıdır._END_OF_PAGE_HEMEN OYNA\n"
    "\n"
    "Hemen Oyna ile bahis seçmeden size uygun bir düelloya katılabilirsiniz.");

// Each of these services is tested for null where it is used, so the screen still works in part
// when one is missing.
void HowToViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    localization_ = in.Get<framework::ILocalizationService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
    persistence_ = in.Get<framework::IPersistenceService>();
    facebook_ = in.Get<standins::IFacebookPlatform>();
    settings_ = in.Get<signin::SigninSettings>();
}

std::vector<std::string> HowToViewMediator::SplitPages(const std::string& text) {
    std::vector<std::string> pages;
    const std::string_view all(text);
    const std::string_view mark(kPageBreak);
    std::size_t from = 0;
    // The search resumes behind the 13 characters of the mark: in "A_END_OF_PAGE_B" it is found at
    // 1, "A" becomes a page and the next search starts at 14.
    for (auto at = all.find(mark); at != std::string_view::npos; at = all.find(mark, from)) {
        pages.push_back(Trimmed(all.substr(from, at - from)));
        from = at + mark.size();
    }
    // What follows the last mark is added unconditionally, so even an empty text gives one page.
    pages.push_back(Trimmed(all.substr(from)));
    return pages;
}

int HowToViewMediator::PageAt(float normalized, int pages) {
    // Also keeps the clamp below valid: with 0 pages its upper bound would be -1, under its lower
    // bound.
    if (pages <= 1) return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double page = std::nearbyint(static_cast<double>(normalized) * (pages - 1));
    // With 5 pages, 0.6 gives 2.4 and so page 2, 0.625 gives 2.5 and also page 2, 0.875 gives 3.5
    // and page 4. Dragging past an end can leave the range 0 to 1; 1.2 rounds to 5 and is cut back
    // to 4.
    return static_cast<int>(std::clamp(page, 0.0, static_cast<double>(pages - 1)));
}

void HowToViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->AcceptButton, [this] { OnAccept(); });
    OnClick(view->TermOfUseButton, [this] { OpenPage("Auth/kullanimsartlari"); });
    OnClick(view->PrivacyButton, [this] { OpenPage("services/privacy"); });
    OnClick(view->CloseYesButton, [this] { OnLeave(); });
    OnClick(view->CloseNoButton, [this] { OnStay(); });
    OnClick(view->BackButton, [this] { OnBack(); });

    // The flag also reads 0 while the user's data is missing, so the terms are shown in that case
    // too. The duel rules do not ask for acceptance here.
    const bool terms = !view->IsDuello && UserFlag("ua") == 0;
    Show(view->Container, !terms);
    Show(view->AcceptContainer, terms);
    if (auto* title = view->TitleText.Get())
        title->SetText(view->IsDuello ? T("DÜELLO NASIL OYNANIR?") : T("KOLVAR NASIL OYNANIR?"));

    auto* scroller = view->Scroller.Get();
    auto* content = scroller ? scroller->Content() : nullptr;
    // Translated as a whole and cut afterwards, so the page count follows the translation.
    const auto pages = SplitPages(T(view->IsDuello ? kDuelRules : kRules));
    auto& scene = view->GetScene();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (auto* dotTemplate = view->DotItemTemplate.Get(); dotTemplate && view->DotsContainer) {
            auto* dot = scene.Copy(*dotTemplate, &view->DotsContainer->Object());
            dot->SetActive(true);
            auto* image = dot->Find<engine::Image>();
            if (image) image->SetColour(view->DotColorDeactive);
            // Added even when the copy has no image, so that the dot at index i still belongs to
            // page i.
            _dots.push_back(base::MakeHandle(image));
        }
        if (auto* pageTemplate = view->TextItemTemplate.Get(); pageTemplate && content) {
            auto* page = scene.Copy(*pageTemplate, &content->Object());
            // Page 2 lies at x = 1354; the height comes from the template.
            page->Rect().SetAnchoredPosition(
                {kPageWidth * static_cast<float>(i), page->Rect().AnchoredPosition().y});
            page->SetActive(true);
            auto* text = page->FindInChildren<engine::Text>(true);
            if (text) text->SetText(pages[i]);
            _texts.push_back(base::MakeHandle(text));
        }
    }
    // The content has to be as wide as all pages together, 5 * 677 = 3385 for five, for the
    // scroller to reach the last one.
    if (content)
        content->SetSizeDelta(
            {kPageWidth * static_cast<float>(pages.size()), content->SizeDelta().y});
    // Matches the starting value of _currentIndex; Update repaints dots only when the page
    // changes.
    SetDot(0, true);
}

void HowToViewMediator::Update() {
    auto* view = View.Get();
    auto* scroller = view ? view->Scroller.Get() : nullptr;
    if (!scroller) return;
    const auto& input = engine::InputState::Current();
    // The page is followed only while the pointer is held, so the sliding after the release, which
    // also changes the scroll position, does not switch pages.
    if (input.PointerHeld()) {
        const int page = PageAt(scroller->HorizontalNormalizedPosition(), PageCount());
        if (page != _currentIndex) {
            SetDot(_currentIndex, false);
            SetDot(page, true);
            _currentIndex = page;
        }
    }
    // On release the scroller's own momentum is stopped first, as it would otherwise pull against
    // the snap.
    if (!input.PointerReleasedThisFrame()) return;
    // Pages always come to rest whole.
    scroller->SetVelocity({0, 0});
    auto* content = scroller->Content();
    auto* tweens = framework::Platform::Current().tweens;
    if (!content) return;
    // Later pages are reached by moving the content left: page 2 rests at -1354.
    const float x = static_cast<float>(_currentIndex) * -kPageWidth;
    if (!tweens) {
        content->SetAnchoredX(x);
        return;
    }
    // An earlier snap may still be running after two quick swipes; both would move the content at
    // once.
    tweens->KillTweensOf(base::MakeHandle(content));
    tween::MoveAnchoredX(*tweens, *content, x, kSnapSeconds);
}

// An index without a dot is ignored, which covers a view that lacks the dot template.
void HowToViewMediator::SetDot(int index, bool active) {
    auto* view = View.Get();
    if (!view || index < 0 || index >= static_cast<int>(_dots.size())) return;
    if (auto* dot = _dots[index].Get())
        dot->SetColour(active ? view->DotColorActive : view->DotColorDeactive);
}

void HowToViewMediator::OnAccept() {
    if (smartFox_) {
        auto params = gameserver::SFSObject::NewInstance();
        params->PutUtfString("cmd", "ua");
        params->PutInt("a", 1);
        smartFox_->Send(
            gameserver::ExtensionRequest{
                connection::SmartFoxExtensionCommands::ChangePrivateUserVariable, params, nullptr},
            connection::SmartFoxQueueType::NONE);
    }
    // The server updates "puv" only later: closing now still reads the terms as not accepted,
    // so this close must not count as leaving.
    Close(false);
}

// With the terms accepted, Close(true) is an ordinary close, because its log-out branch needs the
// flag to be 0. Otherwise the user is asked first: the yes button goes to OnLeave, the no button
// to OnStay, which undoes the two Show calls below.
void HowToViewMediator::OnBack() {
    auto* view = View.Get();
    if (!view) return;
    if (UserFlag("ua") != 0) {
        Close(true);
        return;
    }
    // Shown as it stands, in Turkish.
    if (auto* message = view->CloseMessage.Get())
        message->SetText(
            "Kullanım Şartlarını kabul etmeden oyuna giremezsiniz.\nÇıkmak istediğinize emin "
            "misiniz?");
    Show(view->BackButton, false);
    Show(view->CloseContainer, true);
}

void HowToViewMediator::OnStay() {
    auto* view = View.Get();
    if (!view) return;
    Show(view->BackButton, true);
    Show(view->CloseContainer, false);
}

// Logs out only if the caller is leaving and the flag is still 0; any other close keeps the
// session.
void HowToViewMediator::Close(bool leave) {
    auto* view = View.Get();
    if (!view) return;
    if (leave && UserFlag("ua") == 0) {
        // A failed Facebook sign-out is only logged, because the log-out below has to happen
        // regardless.
        try {
            if (facebook_) facebook_->SignOut();
        } catch (...) {
            dl("HowToViewMediator : Facebook sign-out failed");
        }
        if (persistence_) {
            persistence_->DeleteKey("appleUserId");
            persistence_->Save();
        }
        if (views_) views_->Get<framework::LoadingView>(true);
        // The log-out destroys every view, this one with them.
        if (disconnect_) disconnect_->Dispatch();
        // The dispatch may already have destroyed this view, so nothing below may run after it.
        return;
    }
    // The view is looked up by its registered name; if none is registered, the step is skipped.
    if (UserFlag("an") == 0 && views_)
        if (const auto* type = engine::ComponentRegistry::Global().Find("UserNotificationView"))
            views_->Get(type->type, true);
    // Comes last, since the view's destruction can end this mediator's work too.
    if (views_) views_->Destroy(*view);
}

std::int64_t HowToViewMediator::UserFlag(const char* key) const {
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    const auto* variable =
        me ? me->GetVariable(connection::UserHelper::PRIVATE_VARIABLES) : nullptr;
    auto puv = variable ? variable->GetSFSObjectValue() : nullptr;
    if (!puv) return 0;
    // The flag may be stored as a long or an int: the int serves as the default of the long, and 0
    // as the default of the int.
    return puv->GetLong(key, puv->GetInt(key, 0));
}

void HowToViewMediator::OpenPage(const std::string& path) const {
    // The path is appended without a separator, so the configured root has to end with a slash.
    // Without settings the root is empty and fails the test below.
    const std::string root = settings_ ? settings_->WebSiteRoot : std::string();
    if (root.rfind("https://", 0) != 0) return;  // pages open over https only
    if (auto* browser = framework::Platform::Current().browser) browser->Open(root + path);
}

// Without the localization service the Turkish source text is shown, as it doubles as the message
// id.
std::string HowToViewMediator::T(const std::string& text) const {
    return localization_ ? localization_->_(text) : text;
}

}  // namespace kolvar::lobby
