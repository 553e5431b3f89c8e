#pragma once
// The salon's user list: the users present in the current salon's room, staff first and then by
// name, each row with the name (gold, with a moving light, for gold VIP members), chips, the
// table a user sits at, a VIP or staff icon and the picture. The salon room screen places the
// view in its user-list container and the table screen borrows it while it is shown.

#include <memory>
#include <string>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/ISmartFoxService.h"
#include "lobby/STItem.h"
#include "lobby/STScroll.h"
#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/User.h"
#include "platform/tween/Tween.h"

namespace kolvar::lobby {

// Entries {user name, user}; sorted at every full refresh, scrolling included.
class RoomUserListViewScroll : public engine::Cloneable<RoomUserListViewScroll, STScroll> {
public:
    std::shared_ptr<connection::IProfilePictureService> Pictures;

    // Staff ahead of everybody, by rank (root, then privilege 9 down to 4); then the screen
    // names in Turkish order ignoring case. True when a goes before b.
    static bool Before(const gameserver::User& a, const gameserver::User& b);
    static int Rank(int privilegeId);

    // Opens the profile card of the row's user.
    void OnItemClick(lobby::STItem& item) override;

protected:
    // In place (an insertion sort on ids, then on the list's order): the list sorts at every
    // refresh, scrolling included.
    void SortItems() override;
};

class RoomUserListViewItem : public engine::Cloneable<RoomUserListViewItem, STItem> {
public:
    static constexpr const char* kFaultPrefix = "STError : RoomUserListViewItem->UpdateInfo : ";
    static constexpr float kNameWidthWithIcon = 195.0f;
    static constexpr float kNameWidth = 270.0f;
    static constexpr float kLightFromX = 0.0f;
    static constexpr float kLightToX = 640.0f;
    static constexpr float kLightY = -50.0f;
    static constexpr float kSweepShortest = 10.0f;
    static constexpr float kSweepLongest = 15.0f;

    // Rows made since the list last registered; a diagnostic only.
    static inline int lastItemIndex = 0;

    base::Handle<engine::Image> Container;
    base::Handle<engine::Text> TestNumber;
    std::string DefaultProfilePicture, DefaultProfileFemalePicture;
    base::Handle<engine::RawImage> ProfilePictureRawImage;
    base::Handle<engine::SceneObject> GameContainer;
    base::Handle<engine::Text> GameNumberText;
    base::Handle<engine::Text> UsernameText, UsernameTextGold, UsernameTextGoldLight;
    base::Handle<engine::RectTransform> Light;
    base::Handle<engine::Text> ChipsText;
    base::Handle<engine::Image> Icon;
    std::string UserNormal, UserFemaleNormal, UserVipMale, UserVipMaleIcon, UserVipFemale,
        UserVipFemaleIcon;
    // By privilege id; an empty name means no icon.
    std::vector<std::string> PrivilegeIcons;
    std::string profileUserId;
    bool goldNickStarted = false;
    int itemIndex = 0;

    void Init() override;
    void UpdateData(const STItemDataPtr& itemData) override;
    // The user drawn last; none before the first draw.
    const gameserver::UserPtr& User() const { return user_; }
    void GoldNick(bool start);
    // The sprite the icon shows, empty while it is hidden.
    const std::string& IconSprite() const { return iconSprite_; }

    void RemapReferences(const engine::CopyMap& map) override;

protected:
    void OnDestroy() override;

private:
    void Draw();
    void ShowIcon(bool shown);
    void SetIcon(const std::string& sprite);
    void Sweep();
    void RequestPicture();
    void DropPicture();
    void ShowDefault();
    RoomUserListViewScroll* List();

    gameserver::UserPtr user_;
    std::string defaultPicture_;
    std::string iconSprite_;
    std::shared_ptr<connection::TexturePromise> _promise;
    bool hasTexture_ = false;
    tween::Tween sweep_;
    base::Handle<RoomUserListViewScroll> list_;
};

class RoomUserListView : public engine::View {
public:
    base::Handle<RoomUserListViewScroll> STScroll;
    base::Handle<engine::RectTransform> Scroller;
    base::Handle<engine::SceneObject> ItemTemplate;
    base::Handle<engine::Text> UserListText;
    base::Handle<engine::Button> MoverButton, CloseButton;
    // Whether the list may be dragged by its mover button.
    bool Movable = false;
};

}  // namespace kolvar::lobby
