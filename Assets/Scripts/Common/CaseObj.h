#pragma once
// A catalogue cell: every tappable entry of the catalogues and lists. Its kind decides what a
// tap does (SelectCase is the one dispatch point); it shows its own selection state every
// frame and asks for a rewarded ad before an ad-locked item can be used.
#include <string>

#include "Scripts/Common/ImageInfo.h"
#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

class Manager;
class TextureMaker;
class Content_Loader;
class Animator;
class ColorShape_Manager;
class Lookbook_Manager;
class StickersPanel_Manager;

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
  Ref<Manager> manager;
  Ref<TextureMaker> tMaker;
  Ref<Content_Loader> cLoader;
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
  void Set_StickersPanelManager(StickersPanel_Manager* sp, const std::string& key);

  // A search result's tap: downloads the full picture and places it as a sticker, under the
  // full-screen wait panel, which goes in every case.
  Coroutine GetBigImageCoroutine();

  // Text of a tab cell (on the cell itself).
  std::string TabText() const;
  // The texture of the picture a texture cell shows (its child 0's sprite); none without one.
  TexturePtr PictureTexture() const;

 private:
  void FindCompanions();
  void AskForRewardedAd();
  // The tab switch of texture and wrapper tabs over `tabs`.
  template <typename List>
  void SwitchTab(const List& tabs);
  void NotAvailable(const char* tool, const char* ruTool) const;
  // The colour shapes a shape or shape-colour cell belongs to (on the cell's grandparent).
  ColorShape_Manager* ShapesOfGrandparent() const;
  void ReleaseWaitPanel();
  Ref<GameObject> waitShown_;  // the wait panel while this cell's picture is on its way
  RoutineHandle bigImage_;     // that download
  // One tap, one sticker: a tap on this cell within this many seconds of the sticker it placed,
  // while that sticker is still selected as it came, is the same tap again (a double tap, or
  // one more while the picture was on its way).
  static constexpr double kStickerTapGuard = 0.4;
  bool StickerJustPlaced() const;
  void NotePlaced(GameObject* sticker);
  Ref<GameObject> lastPlaced_;
  double stickerPlacedAt_ = -1e9;  // game time
};

}  // namespace tailor
