#pragma once
// The lookbook: three lists of ready-made designs (shirts, pants, T-shirts) found by the search
// service and filled page by page as the user scrolls, a turning avatar that wears the tapped
// design, and the save of that design, unchanged, into the gallery.
#include <array>
#include <string>
#include <vector>

#include "Scripts/Common/ImageInfo.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/ResultThumbnails.h"
#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Ads_Runner;
class Messages;
class Image;
class RecyclingGrid;
class RectTransform;
class ScrollRect;
class TextureMaker;
class Viewer3d_Manager;

class Lookbook_Manager : public Component {
  TAILOR_COMPONENT(Lookbook_Manager)
 public:
  static constexpr int kLists = 3;
  // The search key of each list.
  static constexpr const char* kKeys[kLists] = {"*Shirt*", "*Pants*", "*TShirt*"};
  // A design is a clothing template of the avatar platform; a T-shirt design is its front picture.
  static constexpr int kTShirtSide = 128;
  static constexpr const char* kAlbum = "My Download Textures";
  // Decoded thumbnails kept, for the three lists together: a design's is 256 x 256 (256 KB), so
  // 64 of them, some six phone screens or three tablet screens of designs with their margins;
  // past it the least recently shown go and are asked again when they come back.
  static constexpr size_t kThumbnailCacheBytes = 16u << 20;
  // Their files (a few KB each) kept besides, so that scrolling back to several hundred designs
  // decodes again and downloads nothing.
  static constexpr size_t kThumbnailFileBytes = 6u << 20;
  // A list holds no more designs than a RecyclingGrid numbers (pages past it add nothing).
  static constexpr int kMaxDesignsPerList = 1 << 20;

  Ref<ScrollRect> sliderComponent;
  // First child of each: the cell template; a RecyclingGrid on each keeps cells only for the
  // designs near the view.
  std::array<Ref<RectTransform>, kLists> sliderObjects;
  std::array<Ref<GameObject>, kLists> buttons;           // background image on itself, text as child 0
  std::vector<ImageInfo> ImgInfo;
  MaterialPtr MaterialBody, MaterialHands, MaterialLegs;
  std::vector<Ref<GameObject>> buttonsModel;  // the first child of each is its "selected" mark
  Ref<Image> saveButton;
  std::vector<Ref<GameObject>> models;  // [0] is "Roblox standart char"
  Ref<GameObject> waitPanel;
  Ref<GameObject> waitPanelForCase;
  Ref<GameObject> messageObj;
  Ref<GameObject> noPrimissionPanel;
  std::array<bool, kLists> isLoadedImgInfo{};
  int numberSlider = 0;
  Ref<TextureMaker> tMaker;
  Ref<Viewer3d_Manager> Viewer3D;
  TexturePtr targetTexture;
  Ref<Ads_Runner> adsRunner;
  Ref<Messages> messages;  // what the lookbook says on screen
  std::array<bool, kLists> isLoadedAdditionalPage{};
  std::array<int, kLists> numberPages{1, 1, 1};

  // Scene content beyond the lists: the soft line under the tabs that shows once the list has
  // moved, and the note shown over a list that has nothing to show.
  Ref<Image> shadingImage;
  Ref<GameObject> emptyNote;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void DumpFields(DumpWriter& w) const override;

  // The designs each list has received, in its order (a design's number is its place here),
  // and the one worn from it (-1: none). A cell is bound to a design only while it is near.
  const std::vector<ImageInfo>& designs(int list) const { return designs_[static_cast<size_t>(list)]; }
  int selected(int list) const { return selected_[static_cast<size_t>(list)]; }
  RecyclingGrid* Grid(int list) const;
  const ResultThumbnails& thumbnails() const { return thumbnails_; }
  float sliderPositionValueY() const;
  void sliderPositionValueY(float v);

  void SelectSlider(int number);
  void ButtonSwither(int num);
  void RotateModel(bool isActive);
  Coroutine SelectItem(std::string urlBigImage, bool isSelected, int num);
  void ClearSelectedCase();
  void SaveTexture();
  Coroutine GetContentCoroutine(std::string key, int indexSlider);
  Coroutine EquipSkinCoroutine(TexturePtr tex);

  // The no-permission panel's buttons.
  void OpenSettings();
  void CloseNoPermissionPanel();

  // `key` as one path segment: letters, digits, "-", "_", "~" and the wildcard "*" stay, every
  // other byte becomes %XX.
  static std::string EncodePathSegment(const std::string& key);
  // Why a downloaded design cannot be worn from list `list`, or empty when it can.
  static std::string CheckDesign(const Texture& tex, int list);

 private:
  // The model the lookbook shows: its own models are turned by the 3D viewer only while the
  // lookbook's view is held, and the viewer is handed back its own model afterwards.
  void HandBackViewerTarget();
  void Say(const std::string& en, const std::string& ru) const;

  void SetUpGrids();
  void BindDesign(int list, GameObject* cell, int item);
  void UnbindDesign(GameObject* cell);
  void ShowThumbnail(GameObject* cell, const TexturePtr& picture);

  std::array<std::vector<ImageInfo>, kLists> designs_;
  std::array<int, kLists> selected_{-1, -1, -1};
  ResultThumbnails thumbnails_{kThumbnailCacheBytes, kThumbnailFileBytes, PictureBudgets::Thumbnail};
  bool gridsSetUp_ = false;
  // Page requests of each list still waiting for their reply: the bottom of a list asks for the
  // next page only once the one before has been answered, so pages arrive in their order.
  std::array<int, kLists> pagesInFlight_{};
  int currentModel_ = 0;
};

}  // namespace tailor
