// The generation of the catalogue grids from the description: the template cells of both
// catalogues with their native-ad cells, the texture tabs and cells, the sticker groups and
// stickers, the wrapper tabs, grids and cells; and the operations that open and select them.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Ads/NativeAds.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Children.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/PictureBudgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {


// A linear search, fine for the description's short ad lists. Designs, stickers and textures turn
// its answers into sets while their lists are built; BindWrapper still calls it each time a cell
// is filled.
bool Contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// The description's names, counts and ad numbers are parallel lists that may differ in length, so
// a lookup past the end gives null instead of reading outside the vector. A negative index wraps
// to a huge size_t and gives null too. The pointer goes straight into the vector and is good only
// while that vector is unchanged.
template <class T>
const T* At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? &v[i] : nullptr;
}

// Characters, not bytes: a Cyrillic group name is as wide as a Latin one of the same length.
int CharCount(const std::string& s) {
  // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so counting the
  // bytes that are not of that form counts the characters. A four-letter Cyrillic name is 8 bytes
  // and gives 4, which makes its tab 80 wide.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Decimal digits of a name in order, as a number (0 when there are none).
int DigitsOf(const std::string& name) {
  // Digits are joined even when letters stand between them: "a1b2" gives 12. The value is capped
  // at 2^30 after each digit, so a name with a very long number neither overflows the sum nor the
  // final int.
  long long v = 0;
  bool any = false;
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) {
      v = std::min<long long>(v * 10 + (c - '0'), 1 << 30);
      any = true;
    }
  return any ? static_cast<int>(v) : 0;
}

// Generation hands the frame back once it has used this much of it.
constexpr std::chrono::milliseconds kGenerationFrameBudget{8};

// Counts from its construction on the steady clock, which changes to the system time do not move.
// The loops test it between items, so a frame can run over by the cost of one item. Renew has to
// follow each yield: without it the budget stays spent and every later item would cost a whole
// frame.
struct FrameBudget {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool Spent() const { return std::chrono::steady_clock::now() - start > kGenerationFrameBudget; }
  void Renew() { start = std::chrono::steady_clock::now(); }
};

}  // namespace

// ---- Generation ---------------------------------------------------------------------------

RecyclingGrid* Content_Loader::ListOf(GameObject* grid, GameObject* templ, const ListStep& bind,
                                      const ListStep& unbind) {
  // Prepares a list but does not fill it: the callers set the count afterwards, once the data that
  // their bind step reads is complete. A scroll view set in the scene is kept; otherwise the
  // nearest one above the grid is taken. Calling this again for the same grid replaces its
  // template and both steps.
  RecyclingGrid* rg = grid->GetComponent<RecyclingGrid>();
  // A grid the scene gave no list of its own gets one: without a scroll view every cell is near.
  if (!rg) rg = grid->AddComponent<RecyclingGrid>();
  if (!rg->scroll) rg->scroll = grid->GetComponentInParent<ScrollRect>();
  rg->cellTemplate = templ;
  // The grid can outlive this loader, so its callbacks hold a Ref and do nothing once the loader
  // is gone. The step itself is captured by value, because the parameter is a reference that may
  // end with the call.
  Ref<Content_Loader> self(this);
  rg->bind = [self, bind](GameObject* cell, int item) {
    if (Content_Loader* cl = self.Get()) bind(*cl, cell, item);
  };
  rg->unbind = [self, unbind](GameObject* cell, int item) {
    if (Content_Loader* cl = self.Get()) unbind(*cl, cell, item);
  };
  return rg;
}

// Takes the larger side in canvas units, times the canvas scale, rounded up so that a picture is
// not read smaller than it is drawn: 150 x 120 at a scale of 1.5 gives 225. Without a canvas, or
// with a scale that is not positive, the scale counts as 1.
int Content_Loader::ShownSide(const Image* img) {
  const Rect r = img->rectTransform()->rect();
  const Canvas* canvas = img->gameObject()->GetComponentInParent<Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
  return r.width > 0 && r.height > 0 ? static_cast<int>(std::ceil(std::max(r.width, r.height) * scale)) : 0;
}

// Only the lowest bit of `c` is used, so the index stays within the two catalogues whatever is
// passed. The result is null while the grid has no recycling list, which it may first get in
// GenerateCatalogMask.
RecyclingGrid* Content_Loader::DesignGrid(int c) const {
  GameObject* grid = parentCatalogs[static_cast<size_t>(c & 1)].Get();
  return grid ? grid->GetComponent<RecyclingGrid>() : nullptr;
}

// The design lists keep cells only near their view: the generation sets out which designs the
// content has, and the cells are made and filled as the lists show them.
Coroutine Content_Loader::GenerateCatalogMask() {
  // An item is a position in designs_[c], not a design number: when designs 0, 2 and 3 have
  // pictures, item 1 is design 2. Everything that works on cells has to go through that list. The
  // ad set holds design numbers, so it does not shift when a picture is absent.
  for (int c = 0; c < 2; ++c) {
    GameObject* grid = parentCatalogs[c].Get();
    GameObject* templ = Child(grid, 0);
    if (!templ) {
      Log::Error("No template cell in catalogue " + std::to_string(c));
      continue;
    }
    const auto& ads = c == 0 ? _json->NumberAdMaskShirt : _json->NumberAdMaskPants;
    designs_[c].clear();
    adDesigns_[c].clear();
    for (int n = 0; n < maskCounts_[c]; ++n) {
      const ContentPath path = PreviewPath(c, std::to_string(n));
      if (!ContentHas(path)) {
        Log::Error("Missing picture \"" + (Type_Load == TypeLoad::LOCAL ? path.local : path.bundle) + "\": item skipped");
        continue;
      }
      designs_[c].push_back(n);
      if (Contains(ads, n)) adDesigns_[c].insert(n);
    }
    // The count is set last, when the designs, their ad locks and the binding are all in place,
    // since the list may ask for any item below it from then on.
    RecyclingGrid* rg = ListOf(
        grid, templ, [c](Content_Loader& cl, GameObject* cell, int item) { cl.BindDesign(c, cell, item); },
        [c](Content_Loader& cl, GameObject* cell, int item) { cl.UnbindDesign(c, cell, item); });
    rg->SetCount(static_cast<int>(designs_[c].size()));
  }
  // This has to follow the loop above, because a grid may only there have received the recycling
  // list in which the native cells get their places. It comes before the layout below so that the
  // design cells are laid out around them.
  GenerateNativeAds();
  // The first screen's cells now, while the pictures decoded ahead are at hand; a list not
  // shown yet makes its cells when it is.
  for (int c = 0; c < 2; ++c)
    if (RecyclingGrid* rg = DesignGrid(c); rg && (!rg->scroll || rg->scroll->gameObject()->activeSelf())) rg->ApplyLayout();
  // Nothing in this body is awaited, so this statement is what makes the function a coroutine that
  // can be awaited like the other generation steps.
  co_return;
}

// Called by the list when a cell comes near the view. The cell may have shown another design
// before, so every field that differs between designs is written each time, including those of an
// unlocked design.
void Content_Loader::BindDesign(int c, GameObject* cell, int item) {
  const std::vector<int>& list = designs_[static_cast<size_t>(c)];
  if (item < 0 || item >= static_cast<int>(list.size())) return;
  const int n = list[static_cast<size_t>(item)];
  GameObject* templ = Child(parentCatalogs[static_cast<size_t>(c)].Get(), 0);
  cell->name = (templ ? templ->name : std::string("Template")) + " " + std::to_string(n);
  // Locked means listed as an ad design and not yet unlocked. The unlocks are kept in a set of
  // their own, so the description's ad list stays as it was read.
  const bool locked = adDesigns_[static_cast<size_t>(c)].count(n) && !unlockedDesigns_[static_cast<size_t>(c)].count(n);
  if (Image* img = ChildImage(cell, 0)) {
    // The grid's cell size, as the pictures decoded ahead were read; else the cell's own.
    const RectTransform* rt = cell->rectTransform();
    int side = DesignCellSide(c);
    if (side <= 0 && rt) side = static_cast<int>(std::ceil(std::max(rt->rect().width, rt->rect().height)));
    img->sprite = DesignPreview(c, n, side);
  }
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    co->CaseType = TypeCase::MASK;
    co->NumberGroup = c;
    co->NumberCase = n;
    co->isAds = locked;
  }
  // Template cells hold two badges: the ad badge takes the place of the normal one.
  GameObject* badges = Child(cell, 1);
  // Both badges are set on every bind: a reused cell may come from a locked design to a free one
  // or the other way round, and setting just one would leave the old badge showing.
  SetChildActive(badges, 0, !locked);
  SetChildActive(badges, 1, locked);
}

// The counterpart of BindDesign. Binding wrote isAds from the two sets, so an ad design whose cell
// now has isAds false was unlocked while it was shown, and that is recorded before the cell goes
// to another design. The sprite is dropped so that an idle cell does not keep its picture in
// memory.
void Content_Loader::UnbindDesign(int c, GameObject* cell, int item) {
  const std::vector<int>& list = designs_[static_cast<size_t>(c)];
  if (item < 0 || item >= static_cast<int>(list.size())) return;
  const int n = list[static_cast<size_t>(item)];
  // A design a rewarded ad unlocked stays unlocked when its cell comes back.
  if (CaseObj* co = cell->GetComponent<CaseObj>(); co && !co->isAds && adDesigns_[static_cast<size_t>(c)].count(n))
    unlockedDesigns_[static_cast<size_t>(c)].insert(n);
  if (Image* img = ChildImage(cell, 0)) img->sprite = nullptr;
}

// Makes a cell that stays, unlike the cells the recycling lists fill and take back; the uploaded
// texture's cell is made this way. The clone is activated last, after its picture, numbers and
// lock are set, so a hidden template does not give a cell that shows half filled.
GameObject* Content_Loader::CreateCell(GameObject* templ, GameObject* parent, const CellSpec& spec) {
  GameObject* cell = Instantiate(templ, parent);
  if (Image* img = ChildImage(cell, 0)) img->sprite = spec.picture;
  CaseObj* co = cell->GetComponent<CaseObj>();
  if (co) {
    co->CaseType = spec.type;
    co->NumberGroup = spec.group;
    co->NumberCase = spec.number;
  }
  if (spec.adLocked) {
    if (spec.badgeInHolder) {
      // Template cells hold two badges: the ad badge takes the place of the normal one.
      GameObject* badges = Child(cell, 1);
      SetChildActive(badges, 0, false);
      SetChildActive(badges, 1, true);
    } else {
      SetChildActive(cell, 1, true);
    }
    if (co) co->isAds = true;
  }
  cell->SetActive(true);
  return cell;
}

// AllNativeObj collects the native cells of both catalogues, so `before` marks where this
// catalogue's cells begin. That makes entry before + k the cell that belongs to position k.
void Content_Loader::GenerateNativeAds() {
  if (!_json) return;
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  for (int c = 0; c < 2; ++c) {
    GameObject* grid = parentCatalogs[c].Get();
    const size_t before = AllNativeObj.size();
    const int count = maskCounts_[c];
    NativeAds::GenerateNativeAds(grid, Child(grid, 1), count, phone, AllNativeObj, adsRunner.Get());
    // Their places count the grid's two template children, which the list does not show.
    const std::vector<int> at = NativeAds::Positions(phone, count);
    RecyclingGrid* rg = DesignGrid(c);
    // The list counts its places without the two templates, so position 5 among the children is
    // place 3 in the list. The loop ends at the shorter of the positions and the cells really
    // added, and does not run when the grid has no list.
    for (size_t k = 0; rg && k < at.size() && before + k < AllNativeObj.size(); ++k)
      rg->PlaceFixed(at[k] - 2, AllNativeObj[before + k].Get());
  }
}

// Makes one tab per texture group in the description's order, with the group's index as its
// NumberCase. The first tab is also kept as firstCaseGroupTexture, which OpenFirtsTextureGroup
// selects later.
void Content_Loader::GenerateGroupTexture() {
  GameObject* row = parentGroupsTextures.Get();
  GameObject* templ = Child(row, 0);
  if (!templ) {
    Log::Error("No texture tab template");
    return;
  }
  std::vector<float> widths;
  for (size_t g = 0; g < _json->GroupTextureNames.size(); ++g) {
    const std::string& name = _json->GroupTextureNames[g];
    GameObject* tab = Instantiate(templ, row);
    tab->SetActive(true);
    tab->name = "Tab " + name;
    if (Text* t = tab->GetComponent<Text>()) t->text = name;
    // The width is estimated at 20 units a character rather than measured from the font. It is
    // remembered in `widths`, because the placing below needs the width of the tab before.
    const float width = static_cast<float>(CharCount(name) * 20);
    tab->rectTransform()->SetWidth(width);
    widths.push_back(width);
    if (CaseObj* co = tab->GetComponent<CaseObj>()) {
      co->NumberCase = static_cast<int>(g);
      co->CaseType = TypeCase::GROUP_TEXTURE;
      if (g == 0) firstCaseGroupTexture = co;
    }
    groupsTextures.emplace_back(tab);
  }
  // Each tab starts where the one before ends, plus a gap of 30: with the first at 0 and 100 wide
  // the second is at 130, and if that is 80 wide the third is at 240. The order matters, as every
  // place is worked out from the previous tab's new one. The bound on `widths` keeps widths[k - 1]
  // in range.
  for (size_t k = 1; k < groupsTextures.size() && k < widths.size() + 1; ++k) {
    RectTransform* prev = groupsTextures[k - 1]->rectTransform();
    groupsTextures[k]->rectTransform()->SetAnchoredPosition({prev->anchoredPosition().x + widths[k - 1] + 30, 0});
  }
}

// Adds one child to the list for each group, after the template. GenerateStickers relies on that
// order: it takes child i + 1 as the place of group i, so no name may be passed over without
// adding a child.
Coroutine Content_Loader::GenerateGroupSticker() {
  GameObject* list = new_ParentGroupsStickers.Get();
  GameObject* templ = Child(list, 0);
  if (!templ) {
    Log::Error("No sticker group template");
    co_return;
  }
  for (const std::string& name : _json->GroupStickerNames) {
    if (name == "Belts") {
      // The belt group keeps its entry but has no header.
      GameObject* placeholder = GameObject::Create("null", list);
      placeholder->rectTransform()->SetSizeDelta({0, 0});
      continue;
    }
    GameObject* header = Instantiate(templ, list);
    header->SetActive(true);
    if (GameObject* title = Child(header, 0))
      if (Text* t = title->GetComponent<Text>()) t->text = name;
    header->name = "Category: " + name;
  }
  co_await GenerateStickers();
}

// The sticker lists keep cells only near their view: the generation sets out which stickers
// each group has, and the cells are made and filled as the lists show them.
Coroutine Content_Loader::GenerateStickers() {
  // Runs after the group headers exist and takes the number of groups from them. For each group it
  // first works out the stickers with a usable picture, then finds the grid, and last binds the
  // list, so no cell can ask for a sticker before its group is complete.
  FrameBudget budget;
  GameObject* list = new_ParentGroupsStickers.Get();
  if (!list) co_return;
  // Child 0 is the header template and is not counted. A list without children would give -1,
  // which is why the size below is held at 0 or more.
  const int groups = list->childCount() - 1;
  stickerLists_.clear();
  stickerLists_.resize(static_cast<size_t>(std::max(groups, 0)));
  for (int i = 0; i < groups; ++i) {
    const std::string* name = At(_json->GroupStickerNames, i);
    const int* count = At(_json->CountStickersInGroup, i);
    if (!name || !count) {
      Log::Error("Sticker group " + std::to_string(i) + " has no name or count: skipped");
      continue;
    }
    // This reference, like `name` and `count`, is held across the yields below. It stays good
    // because stickerLists_ got its full size beforehand; nothing may resize that vector or
    // replace the description while this routine runs.
    StickerList& sl = stickerLists_[static_cast<size_t>(i)];
    sl.name = *name;
    sl.belts = *name == "Belts";
    const int limit = ItemLimit(*count, StickerPath(*name, "#"));
    for (int n = 0; n < limit; ++n) {
      if (budget.Spent()) {
        co_await NextFrame{};
        budget.Renew();
      }
      // A picture that reads is shown once its cell is; one that is missing or over its budget
      // is read now, so that it skips its item and is logged as it always was.
      const ContentPath path = StickerPath(*name, std::to_string(n));
      if (!PictureFits(path) && !LoadContentSprite(path)) continue;
      sl.numbers.push_back(n);
    }
    // Looked up again after the yields: the scene may have changed in between.
    list = new_ParentGroupsStickers.Get();
    if (!list) co_return;
    GameObject* beltGrid = nullptr;
    // The belts have a grid of their own, found by its place in the scene: the first child of the
    // third child of the scroll view's parent. Reordering those objects in the scene breaks this
    // lookup.
    if (ScrollRect* sr = mainScrollRectInStickers.Get()) beltGrid = Child(Child(sr->gameObject()->parent(), 2), 0);
    // Belts are cloned from the first child of their own grid, while all other groups share the
    // first child of new_ParentSticker. An ordinary group's grid is child 1 of its header, after
    // the title.
    GameObject* templ = sl.belts ? Child(beltGrid, 0) : Child(new_ParentSticker.Get(), 0);
    GameObject* parent = sl.belts ? beltGrid : Child(Child(list, i + 1), 1);
    if (!templ || !parent) {
      if (!sl.numbers.empty()) Log::Error("No place for the stickers of group \"" + *name + "\": skipped");
      // A group without a grid must report no stickers either, so that Stickers and StickerGrid
      // agree about it.
      sl.numbers.clear();
      continue;
    }
    if (const auto* ads = At(_json->AdNumberStickers, i))
      for (int n : sl.numbers)
        if (Contains(*ads, n)) sl.ads.insert(n);
    sl.grid = parent;
    // The steps capture the group's index, not its StickerList, so they hold no pointer into a
    // vector that a new generation rebuilds. BindSticker and UnbindSticker check the index again
    // on each call.
    RecyclingGrid* rg = ListOf(
        parent, templ, [i](Content_Loader& cl, GameObject* cell, int item) { cl.BindSticker(i, cell, item); },
        [i](Content_Loader& cl, GameObject* cell, int item) { cl.UnbindSticker(i, cell, item); });
    rg->SetCount(static_cast<int>(sl.numbers.size()));
  }
}

RecyclingGrid* Content_Loader::StickerGrid(int g) const {
  if (g < 0 || static_cast<size_t>(g) >= stickerLists_.size()) return nullptr;
  GameObject* grid = stickerLists_[static_cast<size_t>(g)].grid.Get();
  return grid ? grid->GetComponent<RecyclingGrid>() : nullptr;
}

// An unknown group gets a shared empty list, so callers can loop over the result without a check.
// A reference to a real group's list is good only until GenerateStickers builds the lists again.
const std::vector<int>& Content_Loader::Stickers(int g) const {
  static const std::vector<int> kNone;
  return g >= 0 && static_cast<size_t>(g) < stickerLists_.size() ? stickerLists_[static_cast<size_t>(g)].numbers : kNone;
}

// Reads from the content source and not from stickerPictures_, whose pictures are held at the size
// of the cells and would be too coarse on the avatar. Each call is a new load, so a caller that
// needs the picture again should keep it.
SpritePtr Content_Loader::StickerPicture(int g, int n) const {
  if (g < 0 || static_cast<size_t>(g) >= stickerLists_.size()) return nullptr;
  return LoadContentSprite(StickerPath(stickerLists_[static_cast<size_t>(g)].name, std::to_string(n)));
}

// `item` is a position in the group's list and `n` the sticker's number; they differ as soon as an
// earlier sticker was skipped. With stickers 0, 1 and 3 present, item 2 is sticker 3, and the
// picture, the locks and NumberCase all go by 3.
void Content_Loader::BindSticker(int g, GameObject* cell, int item) {
  if (g < 0 || static_cast<size_t>(g) >= stickerLists_.size()) return;
  const StickerList& sl = stickerLists_[static_cast<size_t>(g)];
  if (item < 0 || item >= static_cast<int>(sl.numbers.size())) return;
  const int n = sl.numbers[static_cast<size_t>(item)];
  const bool locked = sl.ads.count(n) && !sl.unlocked.count(n);
  if (Image* img = ChildImage(cell, 0)) img->sprite = NamedSprite(CellPicture(stickerPictures_, StickerPath(sl.name, std::to_string(n)), ShownSide(img)));
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    co->CaseType = TypeCase::STICKER;
    co->NumberGroup = g;
    co->NumberCase = n;
    co->isAds = locked;
    // Cleared before the optional belt picture is read: a reused cell would otherwise keep the
    // previous belt's sprite when this one has none.
    co->beltSprite = nullptr;
    // The belt picture is optional: without it the belt is placed as a plain sticker.
    if (sl.belts) ShowBeltPicture(cell, n);
  }
  SetChildActive(cell, 1, locked);
}

// Saves an unlock by sticker number and then empties the cell. The belt sprite is released along
// with the cell's picture, so a cell waiting for reuse holds neither.
void Content_Loader::UnbindSticker(int g, GameObject* cell, int item) {
  if (g < 0 || static_cast<size_t>(g) >= stickerLists_.size()) return;
  StickerList& sl = stickerLists_[static_cast<size_t>(g)];
  if (item < 0 || item >= static_cast<int>(sl.numbers.size())) return;
  const int n = sl.numbers[static_cast<size_t>(item)];
  // A sticker a rewarded ad unlocked stays unlocked when its cell comes back.
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    if (!co->isAds && sl.ads.count(n)) sl.unlocked.insert(n);
    co->beltSprite = nullptr;
  }
  if (Image* img = ChildImage(cell, 0)) img->sprite = nullptr;
}

void Content_Loader::ShowBeltPicture(GameObject* cell, int n) {
  if (CaseObj* co = cell->GetComponent<CaseObj>())
    if (SpritePtr belt = LoadContentSprite(BeltPicturePath(std::to_string(n)), true)) co->InsertBeltSprite(belt);
}

// Builds the "All" grid, then a tab and a grid for each group. AllWrapperContentParent is filled
// in that order, so entry 0 is "All" and group g is entry g + 1. GenerateWrappers,
// OpenWrapperGroup and the tabs' NumberCase all count this way.
Coroutine Content_Loader::GenerateGroupWrapper() {
  GameObject* wrapperTemplate = ParentWrapper.Get();
  GameObject* row = ParentGroupsWrapper.Get();
  GameObject* tabTemplate = Child(row, 0);
  if (!wrapperTemplate || !tabTemplate) {
    Log::Error("No wrapper grid or tab template");
    co_return;
  }
  GameObject* all = Instantiate(wrapperTemplate, wrapperTemplate->parent());
  all->name = "content: All";
  AllWrapperContentParent.emplace_back(all);
  std::vector<Ref<GameObject>> generated;
  std::vector<float> widths;
  for (size_t g = 0; g < _json->GroupWrapperNames.size(); ++g) {
    const std::string& name = _json->GroupWrapperNames[g];
    // The raw pointers of the last round may be dead after its yield, so they are taken again from
    // their Refs. When the scene has gone in the meantime the routine ends here, and
    // GenerateWrappers is not started.
    wrapperTemplate = ParentWrapper.Get();
    row = ParentGroupsWrapper.Get();
    tabTemplate = Child(row, 0);
    if (!wrapperTemplate || !tabTemplate) co_return;
    GameObject* tab = Instantiate(tabTemplate, row);
    tab->SetActive(true);
    if (Text* t = tab->GetComponent<Text>()) t->text = name;
    const float width = static_cast<float>(CharCount(name) * 20);
    tab->rectTransform()->SetWidth(width);
    widths.push_back(width);
    tab->name = "Category: " + name;
    groupsWrappers.emplace_back(tab);
    generated.emplace_back(tab);
    if (CaseObj* co = tab->GetComponent<CaseObj>()) {
      co->CaseType = TypeCase::GROUP_WRAPPER;
      co->NumberCase = static_cast<int>(g) + 1;
      if (g == 0) firstCaseGroupWrapper = co;
    }
    GameObject* grid = Instantiate(wrapperTemplate, wrapperTemplate->parent());
    // Child 1 is the no-wrapper cell, which GenerateWrappers later puts at the first place. It is
    // switched on for the groups' grids; the "All" grid keeps whatever state the template has.
    SetChildActive(grid, 1, true);
    grid->name = "content: " + name;
    AllWrapperContentParent.emplace_back(grid);
    co_await NextFrame{};
  }
  // Named tabs follow each other in their own row; a scene tab listed first ("All") sits
  // outside that row and keeps its place.
  for (size_t k = 1; k < generated.size(); ++k) {
    // Each round yields a frame, so either tab may have been destroyed since; the pair is then
    // left alone. `generated` holds only the tabs made here, which keeps its indexes in step with
    // `widths` even when groupsWrappers already held a scene tab.
    if (generated[k - 1] && generated[k]) {
      RectTransform* prev = generated[k - 1]->rectTransform();
      generated[k]->rectTransform()->SetAnchoredPosition({prev->anchoredPosition().x + widths[k - 1] + 30, 0});
    }
    co_await NextFrame{};
  }
  co_await GenerateWrappers();
}

// The wrapper lists keep cells only near their view: the generation sets out which wrappers the
// content has (from their sheets' headers), and the cells are made and filled as the lists show
// them.
Coroutine Content_Loader::GenerateWrappers() {
  // Works in two passes. The first goes through the groups, yields when the frame's budget is
  // spent, and gathers the usable wrappers; the second binds the grids. It needs the tabs and
  // grids from GenerateGroupWrapper, since it takes the number of groups from the tabs and the
  // number of lists from the grids.
  GameObject* row = ParentGroupsWrapper.Get();
  if (!row) co_return;
  FrameBudget budget;
  // Worked out once for all cells. BindWrapper caches the pictures under the wrapper's code alone,
  // without a size, so every cell has to ask for the same one.
  wrapperCellFront_ = WrapperCellFront();
  // One list per grid, under the same index. Assigning fresh lists also drops the items and
  // unlocks of an earlier generation.
  wrapperLists_.assign(AllWrapperContentParent.size(), {});
  const int groups = row->childCount() - 1;
  for (int i = 0; i < groups; ++i) {
    const std::string* name = At(_json->GroupWrapperNames, i);
    const int* count = At(_json->CountWrapperInGroup, i);
    if (!name || !count) {
      Log::Error("Wrapper group " + std::to_string(i) + " has no name or count: skipped");
      continue;
    }
    const int limit = ItemLimit(*count, WrapperPath(*name, "#"));
    for (int n = 0; n < limit; ++n) {
      if (budget.Spent()) {
        co_await NextFrame{};
        budget.Renew();
      }
      const ContentPath path = WrapperPath(*name, std::to_string(n));
      // The sheet is what the wrapper is used with: it must be there and within its budget.
      ++contentLookups_;
      // Only the header is read here, which keeps checking a whole catalogue cheap; the sheet is
      // decoded when something needs it. Without a bundle the header is an empty one, and the
      // wrapper is skipped by the checks below.
      const ImageHeader h = Type_Load == TypeLoad::LOCAL ? Resources::ProbeTexture(path.local)
                            : assetBundle                ? assetBundle->ProbeTexture(path.bundle)
                                                         : ImageHeader{ImageKind::Unknown, 0, 0, "no content bundle"};
      // The area is multiplied in 64 bits because two int sides can exceed an int: 50000 x 50000
      // is 2.5 billion, past the limit of about 2.1 billion.
      if (!h || h.width > path.budget.maxSide || h.height > path.budget.maxSide ||
          int64_t{h.width} * h.height > path.budget.maxPixels) {
        Log::Error("Missing picture \"" + (Type_Load == TypeLoad::LOCAL ? path.local : path.bundle) + "\": item skipped");
        continue;
      }
      // The faces are cut from fixed places on the sheet, so a smaller sheet would not contain all
      // of them. A larger one is accepted.
      if (h.width < WrapperCollection::kSheetWidth || h.height < WrapperCollection::kSheetHeight) {
        Log::Error("Wrapper sheet \"" + *name + "/wrapper" + std::to_string(n) + "\" is smaller than 1536 x 768: skipped");
        continue;
      }
      // Name and number are joined without a separator, so different wrappers can end up with the
      // same code: number 2 of a group "Red1" and number 12 of a group "Red" are both "Red12". The
      // first one added keeps the code, and the second does not enter the lists.
      const std::string code = *name + std::to_string(n);
      // Only the way to read the sheet is stored here. The function may hold `this` because the
      // collection is a member of this loader.
      if (!wrapperCollection.Add(code, [this, path] { return LoadContentTexture(path); })) {
        Log::Error("Wrapper code \"" + code + "\" is used twice: the second is skipped");
        continue;
      }
      // Each wrapper goes into its group's list and into "All", which therefore runs group by
      // group. With wrappers 0 and 1 in group 0 and wrapper 0 in group 1, "All" is (0,0), (0,1),
      // (1,0) and list 2 is just (1,0).
      for (size_t k : {static_cast<size_t>(i) + 1, size_t{0}})
        if (k < wrapperLists_.size()) wrapperLists_[k].items.emplace_back(i, n);
    }
  }
  // Binding waits until every group has been read, because "All" is complete only then. There are
  // no yields from here on, so the template and the grids looked up stay usable to the end.
  GameObject* cellTemplate = Child(ParentWrapper.Get(), 0);
  for (size_t k = 0; k < wrapperLists_.size(); ++k) {
    GameObject* grid = AllWrapperContentParent[k].Get();
    if (!grid || !cellTemplate) continue;
    RecyclingGrid* rg = ListOf(
        grid, cellTemplate, [k](Content_Loader& cl, GameObject* cell, int item) { cl.BindWrapper(k, cell, item); },
        [k](Content_Loader& cl, GameObject* cell, int item) { cl.UnbindWrapper(k, cell, item); });
    // The no-wrapper cell first, where the list shows it.
    if (GameObject* none = Child(grid, 1)) rg->PlaceFixed(0, none);
    rg->SetCount(static_cast<int>(wrapperLists_[k].items.size()));
  }
}

RecyclingGrid* Content_Loader::WrapperGrid(size_t k) const {
  GameObject* grid = k < AllWrapperContentParent.size() ? AllWrapperContentParent[k].Get() : nullptr;
  return grid ? grid->GetComponent<RecyclingGrid>() : nullptr;
}

const std::vector<std::pair<int, int>>& Content_Loader::Wrappers(size_t k) const {
  static const std::vector<std::pair<int, int>> kNone;
  return k < wrapperLists_.size() ? wrapperLists_[k].items : kNone;
}

// Finds the wrapper through the (group, number) pair at `item`, as the "All" list mixes groups and
// a number alone does not name a wrapper there. When the group has no name no code can be formed,
// and the cell is left as it is.
void Content_Loader::BindWrapper(size_t k, GameObject* cell, int item) {
  if (k >= wrapperLists_.size() || item < 0 || item >= static_cast<int>(wrapperLists_[k].items.size())) return;
  const WrapperList& wl = wrapperLists_[k];
  const auto [g, n] = wl.items[static_cast<size_t>(item)];
  const std::string* name = At(_json->GroupWrapperNames, static_cast<size_t>(g));
  if (!name) return;
  const std::string code = *name + std::to_string(n);
  const auto* ads = At(_json->AdNumberWrappers, static_cast<size_t>(g));
  // Unlocks are looked up by the item's place in this list, not by `n`: in "All", wrapper 3 of
  // group 0 and wrapper 3 of group 1 share a number but not a place. An unlock therefore belongs
  // to the list in which it was made.
  const bool locked = ads && Contains(*ads, n) && !wl.unlocked.count(item);
  if (Image* img = ChildImage(cell, 0)) {
    const std::string number = std::to_string(n);  // a structured binding is not captured
    // The key is the wrapper's code, so its cell in "All" and its cell in the group's list share
    // one decoded picture. If the picture does not read, the cell stays without a sprite.
    TexturePtr t = wrapperFronts_.Get(code, [&] { return LoadWrapperCellPicture(*name, number, wrapperCellFront_).texture; });
    img->sprite = t ? Sprite::Create(t) : nullptr;
  }
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    co->CaseType = TypeCase::WRAPPER;
    co->NumberGroup = g;
    co->NumberCase = n;
    co->isAds = locked;
    co->SetCodeName(code);
    // Written on every bind, so that a reused cell neither brings along another wrapper's mark nor
    // misses its own when it comes back into view.
    co->isSelected = markedWrapper_ && markedWrapper_->first == k && markedWrapper_->second == item;
  }
  SetChildActive(cell, 1, locked);
}

void Content_Loader::UnbindWrapper(size_t k, GameObject* cell, int item) {
  if (k >= wrapperLists_.size() || item < 0 || item >= static_cast<int>(wrapperLists_[k].items.size())) return;
  WrapperList& wl = wrapperLists_[k];
  const auto [g, n] = wl.items[static_cast<size_t>(item)];
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    // An unlock and the mark stay with the cell's place in this list when the cell comes back.
    const auto* ads = At(_json->AdNumberWrappers, static_cast<size_t>(g));
    if (!co->isAds && ads && Contains(*ads, n)) wl.unlocked.insert(item);
    // Three cases: a selected cell makes its place the marked one, replacing any other; an
    // unselected cell at the marked place clears the mark, since the choice was taken off while it
    // was shown; an unselected cell elsewhere leaves the mark alone. The flag is then cleared for
    // the cell's next use.
    const bool here = markedWrapper_ && markedWrapper_->first == k && markedWrapper_->second == item;
    if (co->isSelected) markedWrapper_ = std::pair{k, item};
    else if (here) markedWrapper_.reset();
    co->isSelected = false;
  }
  if (Image* img = ChildImage(cell, 0)) img->sprite = nullptr;
}

// Measures the picture of the template cell, as real cells do not exist yet. If the template has
// no size, the face's own width is used.
ImageReduction Content_Loader::WrapperCellFront() const {
  const RectInt face = WrapperCollection::FaceRect(0);
  float shown = static_cast<float>(face.width);
  if (const Image* pic = ChildImage(Child(ParentWrapper.Get(), 0), 0))
    if (const int side = ShownSide(pic); side > 0) shown = static_cast<float>(side);
  // Held between 1 and the face's width, so the front is reduced or kept but not enlarged. A
  // picture drawn at 200 pixels from a wider face gives 200 x 200; one drawn larger than the face
  // gives the face's full width.
  const int side = std::clamp(static_cast<int>(std::ceil(shown)), 1, face.width);
  return {face, side, side};
}

// Does one of two jobs. For an upload it makes or refreshes the single cell of the uploaded
// picture and leaves the group's list alone. Otherwise it switches the one texture grid to another
// group: empty the list, gather the group's textures if this is its first opening, set the new
// count, select the first.
void Content_Loader::GenerateTexture(const std::string& nameGroup, int numberGroup, bool isGenerateUploadTexture) {
  GameObject* grid = parentTextures.Get();
  if (!grid) return;
  GameObject* cellTemplate = Child(grid, 0);
  if (isGenerateUploadTexture) {
    if (!UploadedTexture) return;
    SpritePtr sprite = Sprite::Create(UploadedTexture);
    // A later upload reuses the cell of the first one and changes only its picture and mark, so
    // there is at most one such cell while it lives.
    if (GameObject* made = CreatedUploadCase.Get()) {
      if (Image* img = ChildImage(made, 0)) img->sprite = sprite;
      if (CaseObj* co = made->GetComponent<CaseObj>()) co->isSelected = true;
      return;
    }
    if (!cellTemplate) return;
    // Texture numbers start at 0, so -1 cannot be mistaken for one of the group's textures.
    GameObject* cell = CreateCell(cellTemplate, grid, {sprite, TypeCase::SET_UPLOAD_TEXTURE, 0, -1});
    cell->name = "case: uploaded texture";
    if (CaseObj* co = cell->GetComponent<CaseObj>()) co->isSelected = true;
    cell->SetSiblingIndex(3);
    CreatedUploadCase = cell;
    if (RecyclingGrid* rg = SetUpTextureGrid()) rg->PlaceFixed(1, cell);
    return;
  }

  if (!_json) return;
  // The order matters here. The grid needs its steps before it can be emptied, and it must be
  // emptied while shownTextureGroup_ still names the old group, because UnbindTexture stores marks
  // and unlocks under that group. With the new number set first they would land in the wrong list.
  RecyclingGrid* rg = SetUpTextureGrid();
  // The shown group's cells are handed back before the list takes another.
  ClearTextureParent();
  SelectedNumberGroupTextures = numberGroup;
  if (numberGroup < 0 || static_cast<size_t>(numberGroup) >= textureLists_.size()) {
    Log::Error("Texture group " + std::to_string(numberGroup) + " is not in the catalogue");
    return;
  }
  TextureList& tl = textureLists_[static_cast<size_t>(numberGroup)];
  if (!tl.made) {
    // A group is gathered once, and its numbers, marks and unlocks are kept for later openings.
    // Because the flag is set first, a group found empty is not searched again either.
    tl.made = true;
    if (Type_Load == TypeLoad::SERVER) {
      const int* n = At(_json->CountTexturesInGroup, numberGroup);
      const int count = n ? ItemLimit(*n, TexturePath(nameGroup, "#")) : 0;
      // The numbers of the content are kept even with gaps: when picture 1 is absent, the list is
      // 0, 2, 3 and item 1 is texture 2. In the local case below the numbers are simply the
      // positions in the final order.
      for (int k = 0; k < count; ++k) {
        ContentPath path = TexturePath(nameGroup, std::to_string(k));
        // Present in the bundle's list: a picture that then does not read leaves its cell empty.
        if (!ContentHas(path)) {
          Log::Error("Missing picture \"" + path.bundle + "\": item skipped");
          continue;
        }
        tl.numbers.push_back(k);
        tl.paths.push_back(std::move(path));
      }
    } else {
      // The folder's pictures that read within their budget (from their headers), in natural
      // order, each then put at the index its name carries, whatever order the folder listed.
      namespace fs = std::filesystem;
      const std::string folder = "Textures/" + nameGroup;
      std::vector<std::string> files;
      std::error_code ec;
      // With an error code passed in, a folder that cannot be opened gives an empty range instead
      // of an exception, and the group ends up without textures.
      for (const auto& e : fs::directory_iterator(fs::path(Resources::Root()) / folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(e.path().filename().string());
      }
      std::sort(files.begin(), files.end(), Resources::NaturalLess);
      std::vector<std::string> stems;
      for (const std::string& f : files) {
        const std::string stem = fs::path(f).stem().string();
        const ContentPath path{folder + "/" + stem, "", PictureBudgets::CatalogTexture};
        if (PictureFits(path)) stems.push_back(stem);
        else Log::Error("Texture \"" + path.local + "\" does not read within its budget: skipped");
      }
      // The loop moves entries within `stems`, so it walks a copy. Each name is present in both,
      // which means the search in the loop finds its entry.
      const std::vector<std::string> listed = stems;
      for (const std::string& stem : listed) {
        stems.erase(std::find(stems.begin(), stems.end(), stem));
        // The name is already taken out here, so the bound is the list without it, and a number
        // past the end puts it last. For a1, b0, c2: a1 moves to index 1, giving b0, a1, c2; b0
        // goes to 0 and c2 to 2, where they already are. A name without digits goes to the front.
        const size_t at = std::min(static_cast<size_t>(DigitsOf(stem)), stems.size());
        stems.insert(stems.begin() + static_cast<std::ptrdiff_t>(at), stem);
      }
      for (size_t k = 0; k < stems.size(); ++k) {
        tl.numbers.push_back(static_cast<int>(k));
        tl.paths.push_back({folder + "/" + stems[k], "", PictureBudgets::CatalogTexture});
      }
    }
    if (const auto* ads = At(_json->AdNumberTextures, numberGroup))
      for (int k : tl.numbers)
        if (Contains(*ads, k)) tl.ads.insert(k);
  }
  // Set before the count, because BindTexture reads the group from this field as soon as the list
  // fills a cell.
  shownTextureGroup_ = numberGroup;
  if (rg) rg->SetCount(static_cast<int>(tl.numbers.size()));
  SelectFirstTexture();
}

// Can be called any number of times: a list that already has a bind step was set up before and is
// returned as it is. A list that merely came with the scene has no such step yet and still goes
// through ListOf.
RecyclingGrid* Content_Loader::SetUpTextureGrid() {
  GameObject* grid = parentTextures.Get();
  if (!grid) return nullptr;
  if (RecyclingGrid* set = grid->GetComponent<RecyclingGrid>(); set && set->bind) return set;
  RecyclingGrid* rg = ListOf(
      grid, Child(grid, 0), [](Content_Loader& cl, GameObject* cell, int item) { cl.BindTexture(cell, item); },
      [](Content_Loader& cl, GameObject* cell, int item) { cl.UnbindTexture(cell, item); });
  // The load button first, then the uploaded picture's cell once there is one.
  for (int i = 0; i < grid->childCount(); ++i)
    if (grid->GetChild(i)->name == "button: Load texture") rg->PlaceFixed(0, grid->GetChild(i));
  return rg;
}

RecyclingGrid* Content_Loader::TextureGrid() const {
  GameObject* grid = parentTextures.Get();
  return grid ? grid->GetComponent<RecyclingGrid>() : nullptr;
}

const std::vector<int>& Content_Loader::Textures(int g) const {
  static const std::vector<int> kNone;
  return g >= 0 && static_cast<size_t>(g) < textureLists_.size() ? textureLists_[static_cast<size_t>(g)].numbers : kNone;
}

int Content_Loader::MarkedTexture(int g) const {
  return g >= 0 && static_cast<size_t>(g) < textureLists_.size() ? textureLists_[static_cast<size_t>(g)].marked : -1;
}

// Stores the mark in the list and then updates the cells that exist at the moment; items without a
// cell take it from BindTexture when they come into view. -1 stands for no mark and matches no
// texture. The uploaded picture's cell is not one of the list's items and is not touched.
void Content_Loader::MarkTexture(std::optional<int> n) {
  if (shownTextureGroup_ < 0 || static_cast<size_t>(shownTextureGroup_) >= textureLists_.size()) return;
  TextureList& tl = textureLists_[static_cast<size_t>(shownTextureGroup_)];
  tl.marked = n.value_or(-1);
  if (RecyclingGrid* rg = TextureGrid())
    for (int item = 0; item < rg->count(); ++item)
      if (GameObject* cell = rg->CellOf(item))
        if (CaseObj* co = cell->GetComponent<CaseObj>()) co->isSelected = tl.numbers[static_cast<size_t>(item)] == tl.marked;
}

// `numbers` and `paths` run in parallel, so the position at which the number is found also gives
// the path. A number not in the list, or a group not opened yet, gives no texture.
TexturePtr Content_Loader::TexturePicture(int g, int n) {
  if (g < 0 || static_cast<size_t>(g) >= textureLists_.size()) return nullptr;
  const TextureList& tl = textureLists_[static_cast<size_t>(g)];
  const auto it = std::find(tl.numbers.begin(), tl.numbers.end(), n);
  if (it == tl.numbers.end()) return nullptr;
  const ContentPath& path = tl.paths[static_cast<size_t>(it - tl.numbers.begin())];
  const std::string& key = Type_Load == TypeLoad::LOCAL ? path.local : path.bundle;
  // The cell's own picture when it was not reduced: the paint is the picture the cell shows.
  if (textureCells_.Holds(key)) {
    // The cache may hold a reduced copy, so its size is compared with the one in the file's
    // header. A 128 x 128 picture cached whole is returned and shared; a 1024 x 1024 one cached at
    // 256 is read again in full. The loader passed here returns nothing, so this lookup does not
    // decode the picture.
    TexturePtr shown = textureCells_.Get(key, [] { return TexturePtr(); });
    ++contentLookups_;
    const ImageHeader h = Type_Load == TypeLoad::LOCAL ? Resources::ProbeTexture(path.local)
                          : assetBundle                ? assetBundle->ProbeTexture(path.bundle)
                                                       : ImageHeader{ImageKind::Unknown, 0, 0, "no content bundle"};
    if (shown && h && shown->Width() == h.width && shown->Height() == h.height) return shown;
  }
  return LoadContentTexture(path);
}

// Which group the cells belong to is not passed in but read from shownTextureGroup_, as all groups
// share this one grid. The lock and the mark come from that group's list, so they reappear when
// the group is opened again.
void Content_Loader::BindTexture(GameObject* cell, int item) {
  if (shownTextureGroup_ < 0 || static_cast<size_t>(shownTextureGroup_) >= textureLists_.size()) return;
  const TextureList& tl = textureLists_[static_cast<size_t>(shownTextureGroup_)];
  if (item < 0 || item >= static_cast<int>(tl.numbers.size())) return;
  const int n = tl.numbers[static_cast<size_t>(item)];
  GameObject* templ = Child(parentTextures.Get(), 0);
  cell->name = (templ ? templ->name : std::string("Texture Cell")) + std::to_string(n);
  const bool locked = tl.ads.count(n) && !tl.unlocked.count(n);
  if (Image* img = ChildImage(cell, 0)) img->sprite = NamedSprite(CellPicture(textureCells_, tl.paths[static_cast<size_t>(item)], ShownSide(img)));
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    co->CaseType = TypeCase::TEXTURE;
    co->NumberGroup = shownTextureGroup_;
    co->NumberCase = n;
    co->isAds = locked;
    co->isSelected = tl.marked == n;
  }
  SetChildActive(cell, 1, locked);
}

// Relies on shownTextureGroup_ still being the group that the cell was bound for, which is why
// GenerateTexture empties the list before changing it.
void Content_Loader::UnbindTexture(GameObject* cell, int item) {
  if (shownTextureGroup_ < 0 || static_cast<size_t>(shownTextureGroup_) >= textureLists_.size()) return;
  TextureList& tl = textureLists_[static_cast<size_t>(shownTextureGroup_)];
  if (item < 0 || item >= static_cast<int>(tl.numbers.size())) return;
  const int n = tl.numbers[static_cast<size_t>(item)];
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    // A texture a rewarded ad unlocked stays unlocked when its cell comes back; the mark is
    // the list's, whoever set it on the cell.
    if (!co->isAds && tl.ads.count(n)) tl.unlocked.insert(n);
    // The cell's own flag decides. With 3 marked, handing back an unselected cell of 3 sets the
    // mark to -1, and handing back a selected cell of 5 sets it to 5. An unselected cell of 3 that
    // follows then leaves the 5 in place.
    if (co->isSelected) tl.marked = n;
    else if (tl.marked == n) tl.marked = -1;
    co->isSelected = false;
  }
  if (Image* img = ChildImage(cell, 0)) img->sprite = nullptr;
}

// Empties the list through its count rather than by destroying cells, so that each one passes
// through UnbindTexture and its mark and unlock are saved.
void Content_Loader::ClearTextureParent() {
  if (RecyclingGrid* rg = TextureGrid()) rg->SetCount(0);
}

void Content_Loader::SelectFirstTexture() {
  GameObject* grid = parentTextures.Get();
  if (!grid) return;
  // The list starts again at its beginning: the uploaded picture when there is one, else the
  // first texture.
  RectTransform* rt = grid->rectTransform();
  // The list scrolls sideways, so only x is reset and the height at which the grid sits is kept.
  rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
  RecyclingGrid* rg = TextureGrid();
  // The first texture has a cell only after the list has been laid out. Without this call
  // CellOf(0) could find none just after the count was set, and nothing would be selected.
  if (rg) rg->ApplyLayout();
  GameObject* first = nullptr;
  // A hidden upload cell is passed over, and the group's first texture is taken in its place.
  if (GameObject* up = CreatedUploadCase.Get(); up && up->activeSelf()) first = up;
  else if (rg) first = rg->CellOf(0);
  if (first)
    if (CaseObj* co = first->GetComponent<CaseObj>()) co->SelectCase(false);
}

// The tab is selected before the texture, so the first texture is looked up in the list as the tab
// leaves it. Without a tab the second step still runs on whatever the grid holds.
void Content_Loader::OpenFirtsTextureGroup() {
  if (CaseObj* first = firstCaseGroupTexture.Get()) first->SelectCase(false);
  SelectFirstTexture();
}

void Content_Loader::OpenFirstStickerGroup() {
  if (CaseObj* first = firstCaseGroupSticker.Get()) first->SelectCase(true);
}

void Content_Loader::OpenFirstWrapperGroup() {
  if (CaseObj* first = firstCaseGroupWrapper.Get()) first->SelectCase(false);
}

void Content_Loader::SelectFirstColor() {
  if (CaseObj* first = firstCaseColor.Get()) first->SelectCase(true);
}

// `num` counts the grids, not the groups: 0 is "All" and group g is g + 1. All grids are hidden
// before the number is checked, so an unknown number leaves none showing.
void Content_Loader::OpenWrapperGroup(int num) {
  for (auto& g : AllWrapperContentParent)
    if (g) g->SetActive(false);
  if (num < 0 || static_cast<size_t>(num) >= AllWrapperContentParent.size()) {
    Log::Error("No wrapper group " + std::to_string(num));
    return;
  }
  GameObject* grid = AllWrapperContentParent[num].Get();
  if (!grid) return;
  // The grids share one scroll view, so its content has to be pointed at the grid being opened;
  // otherwise it would go on scrolling one that is hidden.
  if (GameObject* p = grid->parent())
    if (ScrollRect* sr = p->GetComponentInParent<ScrollRect>()) sr->content = grid->rectTransform();
  grid->SetActive(true);
}

// The choice lives in two places, and both have to be cleared: markedWrapper_ for a cell that was
// handed back, and isSelected on the cells that exist now. Clearing the cells alone would let a
// wrapper scrolled out of view come back marked. The loop covers every grid, hidden ones included.
void Content_Loader::UnselectAllWrapperCases() {
  markedWrapper_.reset();
  for (auto& g : AllWrapperContentParent) {
    if (!g) continue;
    for (int i = 0; i < g->childCount(); ++i)
      if (CaseObj* co = g->GetChild(i)->GetComponent<CaseObj>()) co->isSelected = false;
  }
}

// An unknown code is reported and gives null, so callers have to expect none. For a known code the
// collection reads the sheet, when it needs to, through the function GenerateWrappers gave it; a
// code therefore works only after that routine has reached its wrapper.
TexturePtr Content_Loader::GetWrapperSprite(const std::string& codeSprite) {
  if (!wrapperCollection.Contains(codeSprite)) {
    Log::Error("No wrapper picture \"" + codeSprite + "\"");
    return nullptr;
  }
  return wrapperCollection.Get(codeSprite);
}

}  // namespace tailor
