#pragma once
// A catalogue cell: every tappable entry of the catalogues and lists. Its kind decides what a
// tap does: SelectCase looks the kind up in the scene's CellActions, which each feature fills in
// with its own kinds when the scene is built, so the cell knows none of them. It shows its own
// selection state every frame and asks for a rewarded ad before an ad-locked item can be used.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Common/ImageInfo.h"
#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

class Animator;
class Lookbook_Manager;
class StickersPanel_Manager;
class Messages;
class CaseObj;

enum class TypeCase {
  MASK = 0,
  GROUP_TEXTURE = 1,
  GROUP_STICKER = 2,
  GROUP_WRAPPER = 3,
  GROUP_ALL_WRAPPERS = 4,
  TEXTURE = 5,
  STICKER = 6,
  WRAPPER = 7,
  UNSELECT_ALL_WRAPPER = 8,
  COLOR = 9,
  COLOR_SELECTOR = 10,
  COLOR_SHAPE = 11,
  SHAPE = 12,
  SEARCH_STICKER = 13,
  KEY = 14,
  LOOKBOOK = 15,
  SOCIAL = 16,
  UPLOAD_TEXTURE = 17,
  SET_UPLOAD_TEXTURE = 18,
};

const char* TypeCaseName(TypeCase t);
constexpr int kTypeCaseCount = 19;

// What the cells of one scene do, by kind, and the few services every kind may need. A kind no
// feature filled in does nothing but log the tap.
class CellActions : public Component {
  TAILOR_COMPONENT(CellActions)
 public:
  struct Row {
    // The tap, after the ad lock was checked; `isRealod` forces it on an already selected
    // sticker tab or colour swatch.
    std::function<void(CaseObj&, bool isRealod)> tap;
    // A rewarded ad unlocked the cell: runs after its badge flips and before its tap.
    std::function<void(CaseObj&)> unlocked;
    // What the cell's animation shows each frame, for kinds whose mark is not `isSelected`.
    std::function<bool(const CaseObj&)> shownSelected;
  };
  void Set(TypeCase kind, Row row);
  const Row* Find(TypeCase kind) const;

  // Shows a rewarded ad for an ad-locked cell (the ads feature); without it an ad-locked cell
  // unlocks at once, as there is nothing to wait for.
  std::function<void(GameObject* cell)> askReward;
  // Places a picture as a new sticker with the defaults (the editor): the sticker, or none.
  std::function<GameObject*(SpritePtr picture, int number, SpritePtr belt)> placeSticker;
  // Whether a sticker a cell placed is still selected as it came (the editor).
  std::function<bool(const GameObject* sticker)> stickerUntouched;
  Ref<GameObject> waitPanel;  // over the screen while a search result's picture downloads
  Ref<Messages> messages;

 private:
  std::array<Row, kTypeCaseCount> rows_;
};

class CaseObj : public Component {
  TAILOR_COMPONENT(CaseObj)
 public:
  int NumberCase = 0;
  int NumberGroup = 0;
  TypeCase CaseType = TypeCase::MASK;
  bool isSelected = false;
  bool isAds = false;
  ImageInfo Info;
  Ref<StickersPanel_Manager> spManager;
  SpritePtr beltSprite;
  // What a tap does, set on every cell (and template) by the scene builder.
  Ref<CellActions> actions;
  Ref<Animator> anim;
  Ref<Lookbook_Manager> lookbook;  // set on the lookbook's cell template
  std::string _urlSocial;
  std::string _urlBigImage;
  std::string _keyName;
  std::string _codeName;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(DumpWriter& w) const override;

  // The tap (bound to the cell's button by the scene).
  void OnTap() { SelectCase(false); }
  void SelectCase(bool isRealod);
  // Unlocks the cell after a rewarded ad paid out, then performs its tap.
  void DisableAdsMode();
  void AnimatorManager();

  void SetSocialUrl(const std::string& url) { _urlSocial = url; }
  void InsertBeltSprite(SpritePtr sprite) { beltSprite = std::move(sprite); }
  void SetBigImageUrl(const std::string& url) { _urlBigImage = url; }
  void SetCodeName(const std::string& name) { _codeName = name; }
  // A template so that the panel's type is complete where it is called, not here.
  template <class Panel = StickersPanel_Manager>
  void Set_StickersPanelManager(Panel* sp, const std::string& key) {
    spManager = sp;
    _keyName = key;
  }

  // A search result's tap: downloads the full picture and places it as a sticker, under the
  // full-screen wait panel, which goes in every case.
  Coroutine GetBigImageCoroutine();

  // Starts GetBigImageCoroutine unless this cell's picture is already on its way.
  void FetchBigImage();
  bool FetchingBigImage() const { return bigImage_.Running(); }

  // Text of a tab cell (on the cell itself).
  std::string TabText() const;
  // The sprite of child 0's image (the picture a cell shows); none without one.
  SpritePtr PictureSprite() const;
  // The texture of the picture a texture cell shows (its child 0's sprite); none without one.
  TexturePtr PictureTexture() const;
  // The tab switch of texture and wrapper tabs: every tab of `tabs` greyed, its indicator
  // hidden and unmarked; then this one black, its indicator shown, marked.
  void SwitchTab(const std::vector<Ref<GameObject>>& tabs);
  // The same for sticker tabs, whose indicator is recoloured and whose scale is reset.
  void SwitchStickerTab(const std::vector<Ref<GameObject>>& tabs);
  // One tap, one sticker: a tap on this cell within this many seconds of the sticker it placed,
  // while that sticker is still selected as it came, is the same tap again (a double tap, or
  // one more while the picture was on its way).
  static constexpr double kStickerTapGuard = 0.4;
  bool StickerJustPlaced() const;
  void NotePlaced(GameObject* sticker);
  void ShowMessage(const std::string& en, const std::string& ru) const;

 private:
  const CellActions::Row* ActionRow() const;
  void AskForRewardedAd();
  void ReleaseWaitPanel();
  Ref<GameObject> waitShown_;  // the wait panel while this cell's picture is on its way
  RoutineHandle bigImage_;     // that download
  Ref<GameObject> lastPlaced_;
  double stickerPlacedAt_ = -1e9;  // game time
};

}  // namespace tailor
