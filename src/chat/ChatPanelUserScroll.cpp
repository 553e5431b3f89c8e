/*
 * Keeps the private conversations, newest on top, in step with a recycling list and draws them
 * into its rows. chatUserList holds the records in display order, and chatUserModelList maps a
 * user id to a position in it, so Reindex must follow every insertion or removal. addUser updates
 * a known conversation in place or puts a new one on top. Row buttons ask the panel to switch or
 * delete a conversation, and both are ignored while the shared refresh lock is set.
 */
#include "chat/ChatPanelUserScroll.h"

#include <algorithm>

#include "chat/IChatPanelHost.h"
#include "platform/engine/ui/ContentSizeFitter.h"

namespace kolvar::chat {

// Rebuilds the whole map, because adding at the front shifts every position: the user at 0 moves
// to 1, and so on.
void ChatPanelUserScroll::Reindex() {
    chatUserModelList.clear();
    for (size_t i = 0; i < chatUserList.size(); ++i) chatUserModelList[chatUserList[i].UserId] = i;
}

// Returns null for an unknown id. The pointer leads into chatUserList, so use it before the list
// next changes.
const ChatIUserModel* ChatPanelUserScroll::Find(const std::string& userId) const {
    auto it = chatUserModelList.find(userId);
    return it == chatUserModelList.end() ? nullptr : &chatUserList[it->second];
}

void ChatPanelUserScroll::addUser(const gameserver::SFSObject& user, bool refresh, bool add) {
    const std::string id = user.GetUtfString("userId");
    if (auto it = chatUserModelList.find(id); it != chatUserModelList.end()) {
        // Only what changes over a conversation's life: its name and pictures stay.
        ChatIUserModel& m = chatUserList[it->second];
        m.IsOnline = user.GetBool("online");
        m.UnreadCount = user.GetInt("uc");
        m.IsVip = user.GetBool("isVip");
        m.LastChatTime = user.GetUtfString("lct");
        if (refresh) Refresh();
        return;
    }
    // With add false, an unknown conversation is ignored and only known ones are updated.
    if (add) addUserTop(ChatIUserModel::FromRecord(user), true, true);
}

void ChatPanelUserScroll::addUserTop(ChatIUserModel model, bool freezeEndEdge, bool refresh) {
    chatUserList.push_front(std::move(model));
    auto* list = List();
    if (list) list->InsertAtStart(1, freezeEndEdge);
    // Beyond the limit the bottom conversation is dropped, from the records and from the list
    // alike, so their counts stay equal.
    if (chatUserList.size() > kMaxRecords) {
        chatUserList.pop_back();
        if (list) list->RemoveAt(list->Count() - 1);
    }
    Reindex();
    // The records and the map are already up to date here; a drag only holds back the refresh and
    // the scroll to the top.
    if (list && list->IsDragging()) return;
    if (refresh) Refresh();
    sendTop(0.5f);
}

void ChatPanelUserScroll::sendTop(float duration) {
    if (chatUserList.empty() || !IsActive()) return;
    if (auto* list = List()) list->ScrollTo(0, duration);
}

// Marks the conversation with this id and unmarks the rest, so an id that is not in the list
// leaves none selected. The chosen one's unread count goes to zero, which hides its badge at the
// refresh.
void ChatPanelUserScroll::selectedUser(const std::string& userId) {
    for (auto& m : chatUserList) {
        m.IsSelected = m.UserId == userId;
        if (m.IsSelected) m.UnreadCount = 0;
    }
    Refresh();
}

std::string ChatPanelUserScroll::getFirstUserId() const {
    return chatUserList.empty() ? std::string() : chatUserList.front().UserId;
}

void ChatPanelUserScroll::removeUser(int itemIndex, const std::string& userId) {
    if (auto* list = List()) list->RemoveAt(itemIndex);
    // The counter is unsigned, so the test comes before the decrement: the loop still visits index
    // 0 and then ends without wrapping round.
    for (size_t i = chatUserList.size(); i-- > 0;)
        if (chatUserList[i].UserId == userId) {
            chatUserList.erase(chatUserList.begin() + std::ptrdiff_t(i));
            break;
        }
    Reindex();
    // The map is rebuilt by now, so the panel can look up users during the switch. When no
    // conversation is left it receives an empty id.
    if (auto* panel = IChatPanelHost::Current())
        panel->SwitchPrivateConversation(getFirstUserId(), 0);
}

// As in the message list, parts are found and listeners added once per row. The listeners hold the
// row's data component, not a record, so they act on the conversation shown when pressed.
ChatUserViewsHolder& ChatPanelUserScroll::Holder(engine::RecyclingRow& row) {
    auto* o = row.Object();
    if (auto* h = o->Find<ChatUserViewsHolder>()) return *h;
    auto* h = o->Add<ChatUserViewsHolder>();
    auto find = [o](const char* path) { return o->FindChild(path); };
    if (auto* b = find("SelectButton"))
        h->selectButton = base::MakeHandle(b->Find<engine::Button>());
    if (auto* b = find("CloseButton")) h->closeButton = base::MakeHandle(b->Find<engine::Button>());
    if (auto* t = find("ScreenNameText"))
        h->screenNameText = base::MakeHandle(t->Find<engine::Text>());
    if (auto* t = find("LastChatTimeText"))
        h->lastChatTimeText = base::MakeHandle(t->Find<engine::Text>());
    if (auto* p = find("IconRawImage")) h->picture = base::MakeHandle(p->Find<engine::RawImage>());
    if (auto* b = find("IconRawBorder")) h->iconBorder = base::MakeHandle(b->Find<engine::Image>());
    if (auto* b = find("Badge")) {
        h->badge = b->ObjectHandle();
        if (auto* t = b->FindChild("Text"))
            h->badgeText = base::MakeHandle(t->Find<engine::Text>());
    }
    if (auto* d = find("Online")) h->online = d->ObjectHandle();
    auto* data = o->Find<ChatUserData>();
    if (!data) data = o->Add<ChatUserData>();
    data->profileImage = h->picture;
    h->itemData = base::MakeHandle(data);
    if (auto* fitter = o->Find<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
    auto dataHandle = h->itemData;
    auto self = base::MakeHandle(this);
    if (auto* b = h->selectButton.Get())
        b->onClick.AddListener([dataHandle] {
            auto* d = dataHandle.Get();
            auto* panel = IChatPanelHost::Current();
            if (!d || !panel || IChatPanelHost::privateRefreshLock) return;
            panel->SwitchPrivateConversation(d->userId, 0);
        });
    if (auto* b = h->closeButton.Get())
        b->onClick.AddListener([dataHandle, self] {
            auto* d = dataHandle.Get();
            auto* list = self.Get();
            if (!d || !list || IChatPanelHost::privateRefreshLock) return;
            // Copied first, because removing the row can rebind it to another conversation and
            // change the id before the delete request goes out.
            const std::string userId = d->userId;
            list->removeUser(d->itemIndex, userId);
            if (auto* panel = IChatPanelHost::Current()) panel->DeletePrivateConversation(userId);
        });
    return *h;
}

void ChatPanelUserScroll::OnBindRow(engine::RecyclingRow& row, int index) {
    if (index < 0 || size_t(index) >= chatUserList.size()) return;
    const ChatIUserModel& m = chatUserList[size_t(index)];
    ChatUserViewsHolder& h = Holder(row);
    // Both values are saved before the item data is overwritten below. An index under zero marks a
    // row that has not been bound yet, and its picture is loaded even when the address is empty.
    std::string previousPicture = h.itemData ? h.itemData->photoThb : std::string();
    bool firstBind = h.itemData && h.itemData->itemIndex < 0;
    SetIfDifferent(h.screenNameText, m.ScreenName);
    SetIfDifferent(h.lastChatTimeText, m.LastChatTime);
    // The badge is hidden at zero, so its old number can stay in the text unseen.
    if (auto* b = h.badge.Get()) b->SetActive(m.UnreadCount != 0);
    if (m.UnreadCount != 0) SetIfDifferent(h.badgeText, std::to_string(m.UnreadCount));
    if (auto* o = h.online.Get()) o->SetActive(m.IsOnline);
    if (auto* d = h.itemData.Get()) {
        d->itemIndex = index;
        d->isVip = m.IsVip;
        d->isOnline = m.IsOnline;
        d->lastChatTime = m.LastChatTime;
        d->isSelected = m.IsSelected;
        d->userId = m.UserId;
        d->photoThb = m.PhotoThb;
        d->photoBig = m.PhotoBig;
    }
    if (auto* list = List()) list->RequestMeasure(freezeContentEndEdgeOnCountChange);
    if (auto* border = h.iconBorder.Get()) {
        const char* names[] = {"ChatPanelUserBackground", "ChatPanelUserBackgroundVip",
                               "ChatPanelUserBackgroundActive", "ChatPanelUserBackgroundActiveVip"};
        // Selection adds 2 and VIP adds 1: a selected VIP gives 3, the last name, and a plain
        // unselected user gives 0, the first. The order of the names must match this sum.
        border->SetSpriteByName(names[(m.IsSelected ? 2 : 0) + (m.IsVip ? 1 : 0)]);
    }
    if (firstBind || previousPicture != m.PhotoThb)
        LoadRowPicture(h.picture, h.itemData, h.picturePromise, m.PhotoThb);
}

}  // namespace kolvar::chat
