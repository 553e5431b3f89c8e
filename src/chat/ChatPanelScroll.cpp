/*
 * Keeps a deque of message records in step with a recycling list and draws the records into its
 * reused rows. Messages enter through addMessage, which turns a server record into a model,
 * changes the deque and then reports the same change to the list. The list calls back with a row
 * and an index; OnBindRow finds the row's parts through Holder, writes its texts, side, frame and
 * picture, and asks for measuring. sendBottomActive decides whether a new message scrolls to the
 * end, and the user's own scrolling switches it. Requests to the panel go through
 * IChatPanelHost::Current.
 */
#include "chat/ChatPanelScroll.h"

#include "chat/IChatPanelHost.h"
#include "framework/SOManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::chat {

using engine::Alignment;

// The cast gives null when the mediator handle is empty or its object does not implement the host
// interface, so callers must test the result.
IChatPanelHost* IChatPanelHost::Current() {
    return dynamic_cast<IChatPanelHost*>(framework::SOManager::chatPanelViewMediator.Get());
}

namespace {

// Where a row's picture frame sits, by side and list (the picture sits in its middle).
struct Side {
    const char* bubble;
    engine::Padding bubbleMargins;
    Alignment nameAlignment, childAlignment;
    float rowLeft, rowRight;
    float borderX;  // on the public list; the private list is narrower
    float privateBorderX;
    bool complaint;
};
constexpr float kBorderY = 8;
// The two sides mirror each other: the wide row margin of 116 lies on the picture's side, and the
// picture's x changes sign, from -384 here to 384 for kOwn.
constexpr Side kOther{"ChatPanelItemBackground",
                      {38, 33, 0, 0},
                      Alignment::MiddleLeft,
                      Alignment::MiddleLeft,
                      116,
                      43,
                      -384,
                      -197,
                      true};
constexpr Side kOwn{"ChatPanelItemBackgroundRight",
                    {21, 38, 0, 0},
                    Alignment::MiddleRight,
                    Alignment::MiddleRight,
                    43,
                    116,
                    384,
                    197,
                    false};

}  // namespace

void ChatPanelScroll::addMessage(const std::string& type, const gameserver::SFSObject& message,
                                 bool /*refresh*/) {
    // A record without text makes no row, so it is dropped before a model is built.
    if (message.GetUtfString("m").empty()) return;
    ChatItemModel model = ChatItemModel::FromRecord(message, isPublic);
    // Only "top" marks an older record; every other type is appended as a new one. An older record
    // also ends the pull, even when a full list has turned it away.
    if (type == "top") {
        addMessageTop(std::move(model), true);
        HideGizmo();
    } else {
        addMessageBottom(std::move(model), false, true);
    }
}

void ChatPanelScroll::addMessageTop(ChatItemModel model, bool freezeEndEdge) {
    // A full list keeps its newest records: an older one has no place in it.
    if (chatItemList.size() >= kMaxRecords) return;
    chatItemList.push_front(std::move(model));
    if (auto* list = List()) list->InsertAtStart(1, freezeEndEdge);
}

void ChatPanelScroll::addMessageBottom(ChatItemModel model, bool freezeEndEdge, bool refresh) {
    // The record goes in before the list is told, because the row callbacks read chatItemList by
    // index and ignore an index past its end.
    chatItemList.push_back(std::move(model));
    auto* list = List();
    if (list) list->InsertAtEnd(1, freezeEndEdge);
    // The 501st record pushes out the oldest one, and row 0 leaves with it, so the deque and the
    // list both go back to 500.
    if (chatItemList.size() > kMaxRecords) {
        chatItemList.pop_front();
        // What is on screen stays where it is.
        if (list) list->RemoveAt(0, 1, true);
    }
    // During a drag the message is stored, but the list is neither refreshed nor scrolled under
    // the user's finger.
    if (list && list->IsDragging()) return;
    if (refresh) Refresh();
    if (sendBottomActive) sendBottom(0.5f);
}

void ChatPanelScroll::sendBottom(float duration) {
    // An empty list must return here, since size() - 1 would otherwise ask for row -1.
    if (chatItemList.empty() || !IsActive()) return;
    if (auto* list = List()) list->ScrollTo(int(chatItemList.size()) - 1, duration);
    hideGoBottom();
}

void ChatPanelScroll::hideGoBottom() {
    // Hiding the button and following new messages go together: from here on each appended message
    // may scroll the list to its end.
    sendBottomActive = true;
    if (auto* panel = IChatPanelHost::Current()) panel->ShowGoBottom(isPublic, false);
}

void ChatPanelScroll::Clear(bool clearReceiverId) {
    // The list gives up its rows before the records go, so its count does not refer to records
    // that are already removed.
    if (auto* list = List()) list->Reset(0);
    chatItemList.clear();
    if (clearReceiverId) receiverId = "-1";
    hideGoBottom();
    Refresh();
}

void ChatPanelScroll::HideGizmo() {
    // This lock is shared with the conversation list, whose select and close buttons do nothing
    // while it is set.
    IChatPanelHost::privateRefreshLock = false;
    if (auto* list = List()) list->HidePullIndicator();
    if (auto* p = refreshPanel.Get()) p->SetActive(false);
}

void ChatPanelScroll::ShowGizmo() {
    if (auto* p = refreshPanel.Get()) p->SetActive(true);
}

void ChatPanelScroll::OnPullReleased(int /*sign*/) {
    // The oldest record's id tells the panel where older messages continue, so an empty list has
    // nothing to ask from.
    if (chatItemList.empty()) return;
    auto* panel = IChatPanelHost::Current();
    if (!panel) return;
    if (isPublic) {
        panel->getOldMessage(chatItemList.front().Id);
    } else {
        // A further private pull is dropped while the lock is set. The public branch has no such
        // check.
        if (IChatPanelHost::privateRefreshLock) return;
        panel->getOldPrivateMessage(receiverId, chatItemList.front().Id);
    }
}

// Looks up the row's parts by child name on first use and keeps them in a component on the row.
// The click listeners are added in that first pass only; adding them at each bind would make one
// press act several times.
ChatItemViewsHolder& ChatPanelScroll::Holder(engine::RecyclingRow& row) {
    auto* o = row.Object();
    if (auto* h = o->Find<ChatItemViewsHolder>()) return *h;
    auto* h = o->Add<ChatItemViewsHolder>();
    auto find = [o](const char* path) { return o->FindChild(path); };
    if (auto* t = find("TitlePanel/MessageText"))
        h->messsageText = base::MakeHandle(t->Find<engine::Text>());
    if (auto* b = find("TitlePanel/Button"))
        h->button = base::MakeHandle(b->Find<engine::Button>());
    if (auto* t = find("ScreenNameText"))
        h->screenNameText = base::MakeHandle(t->Find<engine::Text>());
    if (auto* p = find("IconRawImage")) {
        h->picture = base::MakeHandle(p->Find<engine::RawImage>());
        h->profileButton = base::MakeHandle(p->Find<engine::Button>());
    }
    if (auto* b = find("IconRawBorder")) h->iconBorder = base::MakeHandle(b->Find<engine::Image>());
    // The bubble's picture lies behind its text, outside the layout, so the text alone sizes it.
    if (auto* t = find("TitlePanel/Background"))
        h->titlePanel = base::MakeHandle(t->Find<engine::Image>());
    auto* data = o->Find<ChatItemData>();
    if (!data) data = o->Add<ChatItemData>();
    data->profileImage = h->picture;
    h->itemData = base::MakeHandle(data);
    // The row's own size comes from the measuring pass, not from its fitter.
    if (auto* fitter = o->Find<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
    // The buttons act on whatever record the row shows when they are pressed.
    auto dataHandle = h->itemData;
    if (auto* b = h->profileButton.Get())
        b->onClick.AddListener([dataHandle] {
            auto* d = dataHandle.Get();
            auto* panel = IChatPanelHost::Current();
            if (d && panel)
                panel->SetUser(d->userId, d->screenName, d->photoThb, d->photoBig, false, d->gender,
                               0);
        });
    if (auto* b = h->button.Get())
        b->onClick.AddListener([dataHandle] {
            auto* d = dataHandle.Get();
            auto* panel = IChatPanelHost::Current();
            if (d && panel) panel->openComplaint(d->id, d->isPublic);
        });
    return *h;
}

void ChatPanelScroll::UpdateTitleByItemIndex(ChatItemViewsHolder& h, const ChatItemModel& model) {
    SetIfDifferent(h.messsageText, model.Message());
    SetIfDifferent(h.screenNameText, model.ScreenName);
    if (auto* d = h.itemData.Get()) {
        d->id = model.Id;
        d->isPublic = model.IsPublic;
        d->isVip = model.IsVip;
        d->userId = model.UserId;
        d->screenName = model.ScreenName;
        d->gender = model.Gender;
        d->photoThb = model.PhotoThb;
        d->photoBig = model.PhotoBig;
        d->online = false;
    }
}

// Moves a row between the left layout, for other senders, and the right one, for the user's own
// messages. The stored side lets a row reused for the same side skip all of this.
void ChatPanelScroll::DrawSide(ChatItemViewsHolder& h, bool own) {
    int side = own ? 1 : 0;
    if (h.side == side) return;
    h.side = side;
    const Side& s = own ? kOwn : kOther;
    if (auto* bubble = h.titlePanel.Get()) {
        bubble->SetSpriteByName(s.bubble);
        if (auto* g = bubble->Object()->Parent()->Find<engine::VerticalLayoutGroup>()) {
            auto p = g->GetPadding();
            // The width the text gains when the margins change. Going from kOther to kOwn the
            // margins sum to 71 and then 59, so the text becomes 12 wider; going back it becomes
            // 12 narrower.
            const float wider = p.left + p.right - s.bubbleMargins.left - s.bubbleMargins.right;
            p.left = s.bubbleMargins.left;
            p.right = s.bubbleMargins.right;
            g->SetPadding(p);
            // The text takes its new width at once: the layout pass sizes the bubble by the
            // text's height at the width it has, and would otherwise lay it out once more at
            // the old side's width.
            if (auto* text = h.messsageText.Get(); text && wider != 0)
                text->Object()->Rect().SetWidth(text->Object()->Rect().Width() + wider);
        }
    }
    if (auto* name = h.screenNameText.Get()) name->SetAlignment(s.nameAlignment);
    // The item data sits on the row's root object, so this layout group is the row's own and not
    // the bubble's.
    if (auto* d = h.itemData.Get())
        if (auto* g = d->Object()->Find<engine::VerticalLayoutGroup>()) {
            auto p = g->GetPadding();
            p.left = s.rowLeft;
            p.right = s.rowRight;
            g->SetPadding(p);
            g->SetChildAlignment(s.childAlignment);
        }
    const float borderX = isPublic ? s.borderX : s.privateBorderX;
    // The picture and its frame hang from their outer edges, so they stay inside the row on either
    // side. The frame's art is even all round, so the picture sits in its middle (a photo placed
    // lower would show its square edge below the frame).
    const engine::Vector2 pivot{own ? 1.0f : 0.0f, 0.5f};
    auto* b = h.iconBorder.Get();
    if (b) {
        b->Object()->Rect().SetPivot(pivot);
        b->Object()->Rect().SetAnchoredPosition({borderX, kBorderY});
    }
    if (auto* p = h.picture.Get()) {
        // Half the difference in width centres the picture in its frame. With a frame of 100 and a
        // picture of 80 the inset is 10, giving x = -374 on the left of the public list and 374 on
        // the right.
        const float inset =
            b ? (b->Object()->Rect().SizeDelta().x - p->Object()->Rect().SizeDelta().x) / 2 : 0;
        p->Object()->Rect().SetPivot(pivot);
        p->Object()->Rect().SetAnchoredPosition({borderX + (own ? -inset : inset), kBorderY});
    }
    if (auto* b = h.button.Get()) b->Object()->SetActive(s.complaint);
}

void ChatPanelScroll::OnBindRow(engine::RecyclingRow& row, int index) {
    if (index < 0 || size_t(index) >= chatItemList.size()) return;
    const ChatItemModel& model = chatItemList[size_t(index)];
    ChatItemViewsHolder& h = Holder(row);
    // Read before DrawSide, which replaces the initial -1 with the row's side.
    const bool firstBind = h.side < 0;
    // Compared before UpdateTitleByItemIndex overwrites the old address. A rebind with the same
    // picture then keeps the loaded texture instead of turning black and loading again.
    const bool newPicture = firstBind || !h.itemData || h.itemData->photoThb != model.PhotoThb;
    UpdateTitleByItemIndex(h, model);
    auto* list = List();
    if (list) list->RequestMeasure(freezeContentEndEdgeOnCountChange);
    // The go-to-end rule follows the user's own moves, by drag or by wheel.
    if (list && list->IsMovedByUser()) {
        // With 40 records, binding index 39 turns following on and hides the button, while binding
        // index 38 turns it off and shows the button.
        bool last = size_t(index) + 1 == chatItemList.size();
        sendBottomActive = last;
        if (auto* panel = IChatPanelHost::Current()) panel->ShowGoBottom(isPublic, !last);
    }
    // The vipBorder flag starts as false, so without the firstBind test a new row for a sender who
    // is not VIP would never get its sprite.
    if (auto* border = h.iconBorder.Get(); border && (firstBind || h.vipBorder != model.IsVip)) {
        h.vipBorder = model.IsVip;
        border->SetSpriteByName(model.IsVip ? "ChatPanelProfileBorderVip"
                                            : "ChatPanelProfileBorder");
    }
    // A record with id 0 is drawn on the user's own side whatever its user id.
    DrawSide(h, model.Id == 0 || model.UserId == userId);
    // Runs after the item data holds the new address, because the load's callback drops a picture
    // whose address differs from it.
    if (newPicture) LoadRowPicture(h.picture, h.itemData, h.picturePromise, model.PhotoThb);
}

// Rewrites the texts and the item data only; the side, frame and picture stay as the last full
// bind left them.
void ChatPanelScroll::OnRowIndexShifted(engine::RecyclingRow& row, int, int newIndex) {
    if (newIndex < 0 || size_t(newIndex) >= chatItemList.size()) return;
    UpdateTitleByItemIndex(Holder(row), chatItemList[size_t(newIndex)]);
    if (auto* list = List()) list->RequestMeasure(freezeContentEndEdgeOnCountChange);
}

// An index outside the records counts as pending. A record stays pending until
// OnBeforeRowHeightApplied clears its flag, and a changed message text sets it again.
bool ChatPanelScroll::RowHasPendingSizeChange(int index) const {
    return index < 0 || size_t(index) >= chatItemList.size() ||
           chatItemList[size_t(index)].HasPendingSizeChange;
}

void ChatPanelScroll::OnBeforeRowHeightApplied(engine::RecyclingRow&, int index, float) {
    if (index >= 0 && size_t(index) < chatItemList.size())
        chatItemList[size_t(index)].HasPendingSizeChange = false;
}

void ChatPanelScroll::OnViewportSizeChanged(engine::Vector2) {
    // A new viewport size can wrap texts differently, so every height already applied has to be
    // measured again.
    for (auto& m : chatItemList) m.HasPendingSizeChange = true;
    if (auto* list = List()) list->RequestMeasure(freezeContentEndEdgeOnCountChange);
}

}  // namespace kolvar::chat
