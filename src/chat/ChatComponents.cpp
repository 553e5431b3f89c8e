/*
 * Connects the names written in chat layouts with C++ components and their fields, so that a
 * layout can create a component and fill it in. RegisterChatComponents writes to two shared
 * stores: the default sprite store receives border sizes, and the global component registry
 * receives a table of field names for the types. Plain values are entered with Member, links to
 * other objects with Ref, and lists of links with RefList and a setter made by HandleList. The
 * entries have to be in place before a layout relies on them.
 */
#include "chat/ChatComponents.h"

#include "chat/ChatPanelScroll.h"
#include "chat/ChatPanelUserScroll.h"
#include "chat/ChatPanelView.h"
#include "chat/PrivateChatView.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/SpriteStore.h"

namespace kolvar::chat {

namespace {

// Builds the setter that RefList takes for a vector of handles. T and V are deduced from the
// member pointer, so one template serves both the complaint buttons and their check marks.
template <typename T, typename V>
auto HandleList(std::vector<base::Handle<T>> V::*member) {
    // The lambda captures the member pointer by value, so it stays valid after this function
    // returns and works on whichever view it is given.
    return [member](V& v, std::vector<T*> items) {
        (v.*member).clear();
        // The vector was emptied first, so a second call replaces the links instead of adding to
        // them. The order of the items is kept.
        for (auto* i : items) (v.*member).push_back(base::MakeHandle(i));
    };
}

}  // namespace

void RegisterChatComponents() {
    // ChatPanelUserScroll::OnBindRow switches a row between these four sprites by selection and
    // VIP state. They share one border, so the edges keep their size when the sprite changes.
    for (const char* name : {"ChatPanelUserBackground", "ChatPanelUserBackgroundVip",
                             "ChatPanelUserBackgroundActive", "ChatPanelUserBackgroundActiveVip"})
        engine::SpriteStore::Default().SetBorder(name, {16, 16, 16, 16});
    engine::SpriteStore::Default().SetBorder("InputFieldBackground", {16, 16, 16, 16});
    // Taken by reference, because the entries must land in the global registry itself and not in a
    // copy.
    auto& r = engine::ComponentRegistry::Global();
    // The string is the layout's side of the link and the member pointer is the code's side.
    // Renaming a C++ field leaves layouts valid, while changing a string breaks those that use it.
    r.Register<ChatPanelScroll>("ChatPanelScroll")
        .Member("isPublic", &ChatPanelScroll::isPublic)
        .Member("freezeContentEndEdgeOnCountChange",
                &ChatPanelScroll::freezeContentEndEdgeOnCountChange)
        .Ref("refreshPanel", &ChatPanelScroll::refreshPanel);
    r.Register<ChatPanelUserScroll>("ChatPanelUserScroll")
        .Member("freezeContentEndEdgeOnCountChange",
                &ChatPanelUserScroll::freezeContentEndEdgeOnCountChange);
    // Neither data component lists fields, because code fills them when a row is bound, and Holder
    // adds one to a row that lacks it.
    r.Register<ChatItemData>("ChatItemData");
    r.Register<ChatUserData>("ChatUserData");

    using V = ChatPanelView;
    // The public and private halves have parallel entries. The complaint buttons and check marks
    // go through RefList because each name stands for several objects.
    r.Register<V>("ChatPanelView")
        .Member("NormalColor", &V::NormalColor)
        .Member("SelectedColor", &V::SelectedColor)
        .Ref("Block", &V::Block)
        .Ref("CloseButton", &V::CloseButton)
        .Ref("Overlay", &V::Overlay)
        .Ref("Container", &V::Container)
        .Ref("UserBlockUnBlockButton", &V::UserBlockUnBlockButton)
        .Ref("ComplaintButton", &V::ComplaintButton)
        .Ref("VibrationButton", &V::VibrationButton)
        .Ref("PublicButton", &V::PublicButton)
        .Ref("PrivateButton", &V::PrivateButton)
        .Ref("PublicChatPanel", &V::PublicChatPanel)
        .Ref("PublicChatPanelScroll", &V::PublicChatPanelScroll)
        .Ref("PublicChatPanelContainer", &V::PublicChatPanelContainer)
        .Ref("PublicChatInputContainer", &V::PublicChatInputContainer)
        .Ref("PublicChatInputField", &V::PublicChatInputField)
        .Ref("PublicSendButton", &V::PublicSendButton)
        .Ref("PublicActivateButton", &V::PublicActivateButton)
        .Ref("PublicGoBottomButton", &V::PublicGoBottomButton)
        .Ref("PrivateChatPanel", &V::PrivateChatPanel)
        .Ref("PrivateChatPanelScroll", &V::PrivateChatPanelScroll)
        .Ref("PrivateChatPanelContainer", &V::PrivateChatPanelContainer)
        .Ref("PrivateChatInputContainer", &V::PrivateChatInputContainer)
        .Ref("PrivateChatInputField", &V::PrivateChatInputField)
        .Ref("PrivateSendButton", &V::PrivateSendButton)
        .Ref("PrivateActivateButton", &V::PrivateActivateButton)
        .Ref("PrivateGoBottomButton", &V::PrivateGoBottomButton)
        .Ref("UserPanelScroll", &V::UserPanelScroll)
        .Ref("MessageComplaint", &V::MessageComplaint)
        .Ref("MessageComplaintCloseButton", &V::MessageComplaintCloseButton)
        .Ref("MessageComplaintSendButton", &V::MessageComplaintSendButton)
        .RefList<engine::Button>("MessageComplaintTypeButton",
                                 HandleList(&V::MessageComplaintTypeButton))
        .RefList<engine::SceneObject>("MessageComplaintTypeCheck",
                                      HandleList(&V::MessageComplaintTypeCheck))
        .Ref("ActionButton", &V::ActionButton)
        .Ref("ActionButtonsContainer", &V::ActionButtonsContainer)
        .Ref("ChatClearButton", &V::ChatClearButton)
        .Ref("ChatCloseButton", &V::ChatCloseButton)
        .Ref("ChatOpenButton", &V::ChatOpenButton);

    using P = PrivateChatView;
    r.Register<P>("PrivateChatView")
        .Ref("OverlayTemplate", &P::OverlayTemplate)
        .Ref("ChatItemTemplate", &P::ChatItemTemplate)
        .Ref("UserItemTemplate", &P::UserItemTemplate)
        .Ref("ChatPanel", &P::ChatPanel)
        .Ref("ProfilePictureButton", &P::ProfilePictureButton)
        .Ref("ProfilePicture", &P::ProfilePicture)
        .Ref("UsernameText", &P::UsernameText)
        .Ref("BlockButton", &P::BlockButton)
        .Ref("VibrationButton", &P::VibrationButton)
        .Ref("ReportButton", &P::ReportButton)
        .Ref("SendButton", &P::SendButton)
        .Ref("ChatInputField", &P::ChatInputField)
        .Ref("ChatInputCanvas", &P::ChatInputCanvas)
        .Ref("ActivateButton", &P::ActivateButton)
        .Ref("ChatListScroller", &P::ChatListScroller)
        .Ref("UsersList", &P::UsersList)
        .Ref("MoveButton", &P::MoveButton)
        .Ref("MinimizeButton", &P::MinimizeButton)
        .Ref("CloseButton", &P::CloseButton)
        .Ref("UserListScroller", &P::UserListScroller)
        .Ref("BlockButtonText", &P::BlockButtonText)
        .Ref("VibrationButtonText", &P::VibrationButtonText)
        .Ref("ReportButtonText", &P::ReportButtonText)
        .Ref("SendButtonText", &P::SendButtonText)
        .Ref("UserListTitle", &P::UserListTitle);
    using U = PrivateChatUserItemView;
    // The three sprites are values held by the view itself, so they use Member, while the text,
    // button and image are links and use Ref.
    r.Register<U>("PrivateChatUserItemView")
        .Ref("UsernameText", &U::UsernameText)
        .Ref("CloseButton", &U::CloseButton)
        .Ref("Image", &U::Image)
        .Member("SpriteActive", &U::SpriteActive)
        .Member("SpriteReaded", &U::SpriteReaded)
        .Member("SpriteNew", &U::SpriteNew);
    r.Register<PrivateChatButtonView>("PrivateChatButtonView");
}

}  // namespace kolvar::chat
