#pragma once
// Loads the catalogue description from the built-in resources or a downloaded content bundle,
// generates the catalogue grids behind the loading window and fades into the main window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/PictureCache.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/io/ContentBundle.h"
#include "Scripts/Ads/HouseAd.h"
#include "Scripts/Catalog/WrapperCollection.h"

namespace tailor {

class Ads_Runner;
class Animator;
class Text;
class Image;
class RawImage;
class ScrollRect;
class CaseObj;
class BundleRequest;
class Content_Loader;
class RecyclingGrid;

enum class TypeCase;

enum class TypeLoad { LOCAL = 0, SERVER = 1 };

// The progress text's "00" pattern: at least two digits, halves rounded up (7.4 -> "07").
std::string FormatProgress(float percent);
// A version number in the decimal-comma form the version file uses ("1,6"); nothing when the
// text is no such number.
std::optional<double> ReadVersionNumber(const std::string& text);
// The content version reply: the bundle's version and address; nothing when either is missing
// or of the wrong type (the version may be a number or a text of digits, up to 2^32 - 1).
struct BundleVersionReply {
  uint32_t version = 0;
  std::string address;
};
std::optional<BundleVersionReply> ReadBundleVersionReply(const std::string& text);

// The catalogue description ("Loader.json").
struct JsonObj {
  // What one catalogue can hold, whatever its description says: a list shows at most
  // kMaxItemsInList items (fewer when fewer pictures are present), the groups of a kind at most
  // kMaxGroups; longer lists keep their first entries. A larger text is refused.
  static constexpr int kMaxItemsInList = 2000;
  static constexpr size_t kMaxGroups = 100;
  static constexpr size_t kMaxDescriptionBytes = 4u << 20;

  bool isInternetCheck = false;
  int countTutorialImage = 0;
  int CountMaskShirt = 0;
  int CountMaskPants = 0;
  std::vector<int> CountTexturesInGroup;
  std::vector<int> CountStickersInGroup;
  std::vector<int> CountWrapperInGroup;
  std::vector<std::string> GroupTextureNames;
  std::vector<std::string> GroupStickerNames;
  std::vector<std::string> GroupWrapperNames;
  std::vector<int> NumberAdMaskShirt;
  std::vector<int> NumberAdMaskPants;
  std::vector<std::vector<int>> AdNumberTextures;
  std::vector<std::vector<int>> AdNumberStickers;
  std::vector<std::vector<int>> AdNumberWrappers;

  // Nothing when the text is not a description with every key of the right type (`error` says
  // which key).
  static std::optional<JsonObj> LoadJson(const std::string& data, std::string* error = nullptr);
};

class Content_Loader : public Component {
  TAILOR_COMPONENT(Content_Loader)
 public:
  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;
  void DumpFields(DumpWriter& w) const override;

  // Loading (scene settings and state).
  TypeLoad Type_Load = TypeLoad::LOCAL;
  Ref<GameObject> loadingWindow;
  Ref<GameObject> versionCheckerWindow;
  Ref<Text> textLoadProgress;
  Ref<GameObject> bounceLoadProgress;
  Ref<Image> sliderLoadProgress;
  Ref<GameObject> storiesWindow;
  // The notice in the loading window after a few failed tries: its messages (one shown) and
  // its Retry control, which calls RetryNow. The stopped message says that only Retry tries again.
  Ref<GameObject> loadingNotice;
  Ref<GameObject> noticeNoConnection;
  Ref<GameObject> noticeUnavailable;
  Ref<GameObject> noticeStopped;
  static constexpr int kFailuresBeforeNotice = 3;
  // A newly announced content version is waited for this long (real seconds) when the content kept
  // so far is at hand; past it the start goes on with the kept content and the new bundle keeps
  // downloading for the next start.
  static constexpr float kNewContentGrace = 10;
  // Content bundle bytes one run fetches without being asked: this many times the bundle limit.
  // Past it, and after a reply over the limit, a new try waits for Retry.
  static constexpr size_t kSessionBundleLimits = 3;
  static size_t SessionBundleBudget();
  std::string pathInMaskFromResources = "Masks";
  ContentBundlePtr assetBundle;
  std::optional<JsonObj> _json;
  int numberSession = 0;
  uint32_t loadedVersionAssetBundle = 0;
  std::string urlAssetBundle;
  bool IsCurrentVersionApp = true;

  // Generation (scene references unless said otherwise).
  TexturePtr UploadedTexture;
  Ref<RawImage> mainAdsImage;
  std::string urlAdsLink;
  std::array<Ref<GameObject>, 2> parentCatalogs;
  Ref<GameObject> parentGroupsTextures;
  Ref<GameObject> parentTextures;
  Ref<GameObject> new_ParentGroupsStickers;
  Ref<GameObject> new_ParentSticker;
  Ref<GameObject> ParentGroupsWrapper;
  Ref<GameObject> ParentWrapper;
  Ref<ScrollRect> mainScrollRectInStickers;
  std::vector<Ref<GameObject>> groupsTextures;
  std::vector<Ref<GameObject>> groupsStickers;
  std::vector<Ref<GameObject>> groupsWrappers;
  std::vector<Ref<GameObject>> AllNativeObj;
  Ref<GameObject> TutorialWindow;
  Ref<CaseObj> firstCaseGroupTexture;
  Ref<CaseObj> firstCaseGroupSticker;
  Ref<CaseObj> firstCaseGroupWrapper;
  Ref<CaseObj> firstCaseColor;
  std::vector<Ref<GameObject>> AllWrapperContentParent;
  WrapperCollection wrapperCollection;
  int SelectedNumberGroupTextures = 0;
  Ref<GameObject> CreatedUploadCase;
  std::string AdsImageLink;
  std::string AdsDataLink;

  // What the loading uses of the screens around it, set in the scene: the ads it shows and
  // registers native cells with, and the fade panel and main window it hands over to.
  Ref<Ads_Runner> adsRunner;
  Ref<Animator> BlackPanel_MainCanvas;
  Ref<GameObject> mainWindow;
  std::shared_ptr<CustomAdsLoader> customAds;  // made at creation

  // Step routines of the loading.
  Coroutine LoadAssetBandle_Data();
  Coroutine LoadVersionApp();
  Coroutine LoadVersionAssetBundleCoroutine();
  Coroutine LoadJson();

  // Generation.
  Coroutine GenerateCatalogMask();
  void GenerateNativeAds();
  void GenerateGroupTexture();
  Coroutine GenerateGroupSticker();
  Coroutine GenerateStickers();
  Coroutine GenerateGroupWrapper();
  Coroutine GenerateWrappers();
  void GenerateTexture(const std::string& nameGroup, int numberGroup, bool isGenerateUploadTexture);
  void ClearTextureParent();
  void SelectFirstTexture();
  void OpenFirtsTextureGroup();
  void OpenFirstStickerGroup();
  void OpenFirstWrapperGroup();
  void SelectFirstColor();
  void OpenWrapperGroup(int num);
  void UnselectAllWrapperCases();
  // A wrapper's sheet (its code) or face (code + face name), read when nobody holds it: this is
  // where the editor takes a wrapper's full pictures from.
  TexturePtr GetWrapperSprite(const std::string& codeSprite);
  void InitCustomAds();
  void OpenAdsUrl();
  void VisibleNativeAds(bool isVisible);
  void TutorialButtons();
  const std::string& GetAdsImageLink() const { return AdsImageLink; }
  const std::string& GetAdsDataLink() const { return AdsDataLink; }

  // Ends the pause before the next try of the content: it starts at once.
  void RetryNow() { retryNow_ = true; }
  // The loading window's progress text and bar for a percentage.
  void SetProgress(float p);
  // True once the catalogue is generated and the main window shown.
  bool loaded() const { return loaded_; }
  // Pictures asked of the content source (loads and prefetches) so far: what the generation cost.
  int contentLookups() const { return contentLookups_; }
  // The design list of catalogue `c` (0 shirts, 1 pants): it keeps cells only near the view.
  RecyclingGrid* DesignGrid(int c) const;
  // The design number of each item of catalogue `c`, in the list's order.
  const std::vector<int>& Designs(int c) const { return designs_[static_cast<size_t>(c & 1)]; }
  // The design previews the lists show, decoded as their cells come near the view.
  const PictureCache& previewCache() const { return previews_; }
  // What the previews may keep decoded at most: the cells near a view at their shown size,
  // many times over.
  static constexpr size_t kPreviewCacheBytes = 16u << 20;
  // The sticker list of group `g` of the description (the belts' grid for the belt group): it
  // keeps cells only near the view. None for a group without a list.
  RecyclingGrid* StickerGrid(int g) const;
  // The sticker numbers of group `g`, in the list's order (those with a picture that reads).
  const std::vector<int>& Stickers(int g) const;
  // The sticker cells' pictures, at their cells' size, decoded as the cells come near the view.
  const PictureCache& stickerCache() const { return stickerPictures_; }
  static constexpr size_t kStickerCacheBytes = 16u << 20;
  // The texture list (parentTextures): the open group's textures, after the load button and the
  // uploaded picture's cell; it keeps cells only near the view.
  RecyclingGrid* TextureGrid() const;
  // The texture numbers of group `g` in the list's order, once the group has been opened (none
  // before, and for a group the catalogue does not have).
  const std::vector<int>& Textures(int g) const;
  // The texture of group `g` marked as chosen (its cell shows the mark whenever it is shown);
  // -1 for none.
  int MarkedTexture(int g) const;
  // Marks texture `n` of the open group as chosen, or none; its shown cells follow.
  void MarkTexture(std::optional<int> n);
  // Texture `n` of group `g` at its full size, the paint it gives; none when it does not read.
  TexturePtr TexturePicture(int g, int n);
  const PictureCache& textureCache() const { return textureCells_; }
  static constexpr size_t kTextureCacheBytes = 16u << 20;
  // The wrapper list of AllWrapperContentParent[k] ("All" first, then each group's): it keeps
  // cells only near the view, after the no-wrapper cell.
  RecyclingGrid* WrapperGrid(size_t k) const;
  // The wrappers of that list in its order, as (group, number) pairs.
  const std::vector<std::pair<int, int>>& Wrappers(size_t k) const;
  const PictureCache& wrapperCache() const { return wrapperFronts_; }
  static constexpr size_t kWrapperCacheBytes = 16u << 20;
  // Sticker `n` of group `g` at its full size, as it is placed on the avatar; none when it
  // does not read.
  SpritePtr StickerPicture(int g, int n) const;
  // The built-in folder's list of its files, one path a line (a text resource), when it ships one.
  static constexpr const char* kContentIndex = "ContentIndex";
  // Wall-clock time the catalogue generation took (its frames included), for the benchmarks.
  double generationSeconds() const { return generationSeconds_; }

 private:
  Coroutine StartRoutine();
  Coroutine GenerateAll();
  // Starts decoding the catalogue's pictures on worker threads before the generation asks.
  void PrefetchPictures() const;
  Coroutine FadeIntoMain();
  // Where one picture is found: its built-in resource path and its asset name in a bundle,
  // and what it may cost (PictureBudgets).
  struct ContentPath {
    std::string local, bundle;
    ImageBudget budget;
  };
  // The item number `n` is text so that the same names, with "#" for it, key the content index.
  ContentPath PreviewPath(int catalog, const std::string& n) const;
  static ContentPath StickerPath(const std::string& group, const std::string& n);
  static ContentPath BeltPicturePath(const std::string& n);
  static ContentPath WrapperPath(const std::string& group, const std::string& n);
  // The small front the content may ship beside a wrapper's sheet, kWrapperFrontSide a side:
  // the sheet's front face averaged down, so that the cells need not decode the sheet.
  static ContentPath WrapperFrontPath(const std::string& group, const std::string& n);
  static ContentPath TexturePath(const std::string& group, const std::string& n);
  // Notes, for every name pattern of the content source, one past the highest item number that
  // has a picture, so that no count makes the generation ask for more than the content holds.
  void IndexContent();
  // How many items of a list to generate: its count, bounded by the pictures present for
  // `pattern` (a path made with "#" for the number) and by the list cap.
  int ItemLimit(int count, const ContentPath& pattern) const;
  // A picture of the content source; a missing one is logged unless it is optional.
  TexturePtr LoadContentTexture(const ContentPath& path, bool optional = false) const;
  SpritePtr LoadContentSprite(const ContentPath& path, bool optional = false) const;
  // A block of a picture of the content source at a smaller size; no texture when it is missing.
  DecodeResult LoadContentReduced(const ContentPath& path, const ImageReduction& reduction) const;
  // The wrapper cells' picture: the sheet's front at the size the cells show it.
  ImageReduction WrapperCellFront() const;
 public:
  static constexpr int kWrapperFrontSide = 256;
  // A wrapper cell's picture, `front` of its sheet, with the sheet's size as its source size:
  // taken from the small front when the content has one of kWrapperFrontSide a side and the
  // cells show no more pixels than it has, else (older content) reduced from the sheet itself.
  // Nothing, and no source size, when the sheet is missing or over its budget.
  DecodeResult LoadWrapperCellPicture(const std::string& group, const std::string& n,
                                      const ImageReduction& front) const;
  // The reduction of the small front that stands for `front` of the sheet; none (width 0) when
  // the cells show more pixels than the small front has.
  static ImageReduction FrontOfSmallFront(const ImageReduction& front);

 private:
  // A generated catalogue cell: its picture, kind, group and number, and whether it is ad-locked
  // (template cells keep their badges in a holder, child 1: its child 1 is the ad badge).
  struct CellSpec {
    SpritePtr picture;
    TypeCase type;
    int group = 0, number = 0;
    bool adLocked = false;
    bool badgeInHolder = false;
  };
  // Clones `templ` into `parent` as a shown cell: child 0's image shows the picture, the cell's
  // CaseObj takes the kind, group and number, and an ad-locked cell shows its ad badge and is
  // marked.
  GameObject* CreateCell(GameObject* templ, GameObject* parent, const CellSpec& spec);
  // The interstitial after the loading; the ads component answers once it is in the scene.
  void ShowInterstitialAd();
  // One more failed try of the content (the server unreachable, or what it answered of no use):
  // past a few, the notice says which. When the tries have `stopped`, it says so at once.
  void NoteFailure(bool noConnection, bool stopped = false);
  // The content version kept in the stored settings, when there is one.
  static std::optional<uint32_t> StoredVersion();
  // Whether a bundle of the stored content version is in the cache (not yet checked).
  bool HasCachedContent() const;
  // Takes the bundle kept under `version` at `path` when it opens and its description reads.
  bool UseKeptBundle(const std::string& path, uint32_t version);
  // Lets a download of a new content version finish after the start went on without it; once it
  // is stored, its version is the one the next start asks for.
  Coroutine FinishNewContent(std::shared_ptr<BundleRequest> req, uint32_t version);
  // The new content version is in hand: it is the one kept from now on.
  void KeepNewVersion(const std::string& path, uint32_t version);
  // Hides the notice; once the content has arrived the count of failed tries starts again.
  void HideNotice(bool contentArrived);
  // The pause before another try, cut short by Retry.
  Coroutine RetryWait(float seconds);
  // Whether a picture of the content source reads within its budget, from its header alone.
  bool PictureFits(const ContentPath& path) const;
  // Whether the content holds a picture for `path` (from the content index, without reading it).
  bool ContentHas(const ContentPath& path) const;
  // A design list's cell takes design `item` of catalogue `c`, and gives it back.
  void BindDesign(int c, GameObject* cell, int item);
  void UnbindDesign(int c, GameObject* cell, int item);
  // A picture's header, read without decoding it.
  ImageHeader ProbeContent(const ContentPath& path) const;
  // How a preview with header `h` is read for a cell `side` pixels a side: reduced to it when
  // it is a larger PNG, else whole (width 0).
  static ImageReduction PreviewFit(const ImageHeader& h, int side);
  int DesignCellSide(int c) const;
  // A design's preview through the cache, no larger than `side` pixels a side.
  SpritePtr DesignPreview(int c, int n, int side);
  std::array<std::vector<int>, 2> designs_;
  std::array<std::unordered_set<int>, 2> adDesigns_, unlockedDesigns_;
  PictureCache previews_{kPreviewCacheBytes};
  // A sticker list's cell takes sticker `item` of group `g`, and gives it back.
  void BindSticker(int g, GameObject* cell, int item);
  void UnbindSticker(int g, GameObject* cell, int item);
  struct StickerList {
    std::string name;
    bool belts = false;
    Ref<GameObject> grid;
    std::vector<int> numbers;
    std::unordered_set<int> ads, unlocked;
  };
  std::vector<StickerList> stickerLists_;  // per group of the description
  void BindTexture(GameObject* cell, int item);
  void UnbindTexture(GameObject* cell, int item);
  // The texture list set up once: its template, its binding, the load button's place.
  RecyclingGrid* SetUpTextureGrid();
  struct TextureList {
    bool made = false;
    std::vector<int> numbers;
    std::vector<ContentPath> paths;
    std::unordered_set<int> ads, unlocked;
    int marked = -1;
  };
  std::vector<TextureList> textureLists_;  // per group of the description
  void BindWrapper(size_t k, GameObject* cell, int item);
  void UnbindWrapper(size_t k, GameObject* cell, int item);
  struct WrapperList {
    std::vector<std::pair<int, int>> items;  // (group, number)
    std::unordered_set<int> unlocked;        // items a rewarded ad unlocked in this list
  };
  std::vector<WrapperList> wrapperLists_;  // per AllWrapperContentParent entry
  // The wrapper cell marked as chosen while its cell was handed back: (list, item), or none.
  std::optional<std::pair<size_t, int>> markedWrapper_;
  ImageReduction wrapperCellFront_{};
  PictureCache wrapperFronts_{kWrapperCacheBytes};
  int shownTextureGroup_ = -1;            // the group the texture list's cells show
  PictureCache textureCells_{kTextureCacheBytes};
  PictureCache stickerPictures_{kStickerCacheBytes};
  // A picture of the content through `cache`, no larger than `side` pixels a side.
  TexturePtr CellPicture(PictureCache& cache, const ContentPath& path, int side);
  // A sprite of a picture, named as it; none without one.
  static SpritePtr NamedSprite(const TexturePtr& t);
  // The larger side, in screen pixels, that `img` is drawn at (0 when it has no size yet).
  static int ShownSide(const Image* img);
  // `grid`'s recycling list (one is added when the scene gave it none) with `templ` as its cell,
  // binding and handing back through this loader while it lives.
  using ListStep = std::function<void(Content_Loader&, GameObject* cell, int item)>;
  RecyclingGrid* ListOf(GameObject* grid, GameObject* templ, const ListStep& bind, const ListStep& unbind);
  std::unordered_set<std::string> presentNames_;  // index names of every picture of the content
  void ShowBeltPicture(GameObject* cell, int n);
  bool loaded_ = false;
  double generationSeconds_ = 0;
  int failedTries_ = 0;
  bool retryNow_ = false;
  bool versionUnreachable_ = false;  // the last version lookup found no server
  std::unordered_map<std::string, int> presentItems_;  // pattern -> highest number + 1
  std::array<int, 2> maskCounts_{};                    // template cells asked for, per catalogue
  mutable int contentLookups_ = 0;
  int bundleAttempts_ = 0;
  bool bundleCheckStarted_ = false;
  // A new content version was announced: the version kept until it has arrived.
  std::optional<uint32_t> keptVersion_;
  size_t sessionBundleBytes_ = 0;
};

}  // namespace tailor
