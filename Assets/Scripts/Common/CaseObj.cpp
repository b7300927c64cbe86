/*
 * Carries a tap on a cell to the action its kind has in CellActions, checking the ad lock first.
 * SelectCase either asks for a rewarded ad or runs the row's tap; DisableAdsMode clears the lock
 * and comes back through SelectCase. A search picture is downloaded by a coroutine that shows the
 * wait panel, and waitShown_ lets OnDisable and OnDestroy hide that panel when the coroutine
 * cannot. NotePlaced and StickerJustPlaced share the last placed sticker and its time, to tell a
 * repeated tap from a new one.
 */
#include "Scripts/Common/CaseObj.h"

#include <utility>

#include "Scripts/Common/Children.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Common/PictureBudgets.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

constexpr Color kTabIdle{0.68f, 0.68f, 0.69f, 1};
constexpr Color kStickerTabSelected{0.42f, 0.44f, 0.91f, 1};
constexpr Color kTabSelected{0, 0, 0, 1};

void SetTextColor(GameObject* go, Color c) {
  if (Text* t = go ? go->GetComponent<Text>() : nullptr) t->color = c;
}

void SetChildImageColor(GameObject* go, int i, Color c) {
  if (Image* img = ChildImage(go, i)) img->color = c;
}

}  // namespace

// The table is indexed by the enum's value, so a new kind needs its name at the same position, and
// the 19 here and kTypeCaseCount have to grow with it.
const char* TypeCaseName(TypeCase t) {
  static const char* kNames[] = {"MASK",    "GROUP_TEXTURE",        "GROUP_STICKER", "GROUP_WRAPPER",  "GROUP_ALL_WRAPPERS",
                                 "TEXTURE", "STICKER",              "WRAPPER",       "UNSELECT_ALL_WRAPPER", "COLOR",
                                 "COLOR_SELECTOR", "COLOR_SHAPE",   "SHAPE",         "SEARCH_STICKER", "KEY",
                                 "LOOKBOOK", "SOCIAL",              "UPLOAD_TEXTURE", "SET_UPLOAD_TEXTURE"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < 19 ? kNames[i] : "?";
}

// Replaces the whole row: a second Set for a kind also drops the functions that the new row leaves
// empty. A kind out of range is ignored.
void CellActions::Set(TypeCase kind, Row row) {
  const int i = static_cast<int>(kind);
  if (i >= 0 && i < kTypeCaseCount) rows_[static_cast<size_t>(i)] = std::move(row);
}

// A kind that was never set still gives a row, with empty functions, so callers test the function
// as well as the pointer. The pointer leads into rows_ and must not outlive this component.
const CellActions::Row* CellActions::Find(TypeCase kind) const {
  const int i = static_cast<int>(kind);
  return i >= 0 && i < kTypeCaseCount ? &rows_[static_cast<size_t>(i)] : nullptr;
}

void CaseObj::Start() { anim = GetComponent<Animator>(); }

void CaseObj::Update() { AnimatorManager(); }

const CellActions::Row* CaseObj::ActionRow() const {
  const CellActions* a = actions.Get();
  return a ? a->Find(CaseType) : nullptr;
}

void CaseObj::ShowMessage(const std::string& en, const std::string& ru) const {
  const CellActions* a = actions.Get();
  if (Messages* m = a ? a->messages.Get() : nullptr) m->Show(en, ru);
}

SpritePtr CaseObj::PictureSprite() const {
  const Image* img = ChildImage(gameObject(), 0);
  return img ? img->sprite : nullptr;
}

TexturePtr CaseObj::PictureTexture() const {
  const SpritePtr sprite = PictureSprite();
  return sprite ? sprite->texture : nullptr;
}

std::string CaseObj::TabText() const {
  const Text* t = gameObject()->GetComponent<Text>();
  return t ? t->text : std::string();
}

void CaseObj::AskForRewardedAd() {
  const CellActions* a = actions.Get();
  if (a && a->askReward) {
    a->askReward(gameObject());
  } else {
    DisableAdsMode();  // no ads in this scene: nothing to wait for
  }
}

// Clears the listed tabs first and marks this cell last, because this cell may be in the list
// itself and would otherwise lose its own mark.
void CaseObj::SwitchTab(const std::vector<Ref<GameObject>>& tabs) {
  for (const auto& tab : tabs) {
    GameObject* go = tab.Get();
    if (!go) continue;
    SetTextColor(go, kTabIdle);
    SetChildActive(go, 0, false);
    if (CaseObj* co = go->GetComponent<CaseObj>()) co->isSelected = false;
  }
  SetTextColor(gameObject(), kTabSelected);
  SetChildActive(gameObject(), 0, true);
  isSelected = true;
}

void CaseObj::SwitchStickerTab(const std::vector<Ref<GameObject>>& tabs) {
  for (const auto& tab : tabs) {
    GameObject* go = tab.Get();
    if (!go) continue;
    SetTextColor(go, kTabIdle);
    SetChildImageColor(go, 0, kTabIdle);
    go->transform()->SetLocalScale({1, 1, 0});
    if (CaseObj* co = go->GetComponent<CaseObj>()) co->isSelected = false;
  }
  SetTextColor(gameObject(), kStickerTabSelected);
  SetChildImageColor(gameObject(), 0, kStickerTabSelected);
  isSelected = true;
}

// Kinds whose ad lock asks for a rewarded ad before the tap; a locked lookbook item does nothing.
static bool AsksForReward(TypeCase t) {
  return t == TypeCase::MASK || t == TypeCase::TEXTURE || t == TypeCase::STICKER || t == TypeCase::WRAPPER;
}

void CaseObj::SelectCase(bool isRealod) {
  // The lock comes before the row lookup, so the row's tap never sees a locked cell of these
  // kinds. Locked kinds other than these and LOOKBOOK go on to their tap.
  if (isAds && AsksForReward(CaseType)) return AskForRewardedAd();
  if (isAds && CaseType == TypeCase::LOOKBOOK) return;
  const CellActions::Row* row = ActionRow();
  if (!row || !row->tap) {
    Log::Info(std::string("No action for ") + TypeCaseName(CaseType) + " " + std::to_string(NumberCase));
    return;
  }
  row->tap(*this, isRealod);
}

void CaseObj::FetchBigImage() {
  // A second tap while this picture is still on its way would place it twice.
  if (bigImage_.Running()) return;
  // The kept handle is what Running tests, both in the guard above and in FetchingBigImage.
  bigImage_ = StartCoroutine(GetBigImageCoroutine());
}

void CaseObj::NotePlaced(GameObject* sticker) {
  // When nothing was placed, the previous sticker and its time stay on record.
  if (!sticker) return;
  lastPlaced_ = sticker;
  stickerPlacedAt_ = Time::timeAsDouble;
}

bool CaseObj::StickerJustPlaced() const {
  // Once the user has done something with that sticker (confirmed, deleted, chosen another), a
  // new tap is a new choice however soon it comes.
  const GameObject* s = lastPlaced_.Get();
  const CellActions* a = actions.Get();
  // With a sticker placed at 10.0 s and still untouched, a tap at 10.3 s counts as the same tap
  // and one at 10.5 s as a new one. Without a stickerUntouched function the answer is false.
  return s && a && a->stickerUntouched && a->stickerUntouched(s) &&
         Time::timeAsDouble - stickerPlacedAt_ < kStickerTapGuard;
}

void CaseObj::OnDisable() { ReleaseWaitPanel(); }

void CaseObj::OnDestroy() { ReleaseWaitPanel(); }

// The download routine ends with the cell when the cell goes (a new search clears the results)
// or is hidden: the wait panel it showed goes with it.
void CaseObj::ReleaseWaitPanel() {
  // Forgetting the panel makes repeated calls harmless. Otherwise, disabling this cell later could
  // hide a panel that another cell is showing.
  if (GameObject* p = waitShown_.Get()) p->SetActive(false);
  waitShown_ = {};
}

Coroutine CaseObj::GetBigImageCoroutine() {
  // Remembers the panel before the wait, so that an early end of the routine can still hide it
  // through ReleaseWaitPanel.
  waitShown_ = actions ? actions->waitPanel : Ref<GameObject>();
  if (GameObject* p = waitShown_.Get()) p->SetActive(true);
  auto req = WebRequest::GetTexture(_urlBigImage, PictureBudgets::Sticker);
  req->SendWebRequest();
  co_await Await(*req);
  // Hidden before the result is looked at, so success and both kinds of failure leave the screen
  // free.
  ReleaseWaitPanel();
  // A success that carries no texture is treated as a failure and reaches the message at the end.
  if (req->result() == WebResult::Success && req->texture()) {
    const CellActions* a = actions.Get();
    if (a && a->placeSticker) NotePlaced(a->placeSticker(Sprite::Create(req->texture()), NumberCase, beltSprite));
    co_return;
  }
  if (req->result() == WebResult::ConnectionError) {
    Log::Error(req->error());
  } else {
    Log::Info("Search sticker not placed: " + Log::Printable(req->error()));
  }
  // The wait panel came and went: the tap is answered, so it does not look unheard.
  ShowMessage("This sticker did not load", "Этот стикер не загрузился");
}

void CaseObj::DisableAdsMode() {
  // Has to be cleared before SelectCase. With the lock still on, SelectCase would ask for the ad
  // again, and in a scene without askReward the two would call each other without end.
  isAds = false;
  switch (CaseType) {
    case TypeCase::MASK:
      SetChildActive(Child(gameObject(), 1), 0, true);
      SetChildActive(Child(gameObject(), 1), 1, false);
      // Runs after the two badge children are switched and before the tap, so the tap already
      // finds what the unlock changed.
      if (const CellActions::Row* row = ActionRow(); row && row->unlocked) row->unlocked(*this);
      SelectCase(false);
      return;
    case TypeCase::TEXTURE:
    case TypeCase::STICKER:
    case TypeCase::WRAPPER:
      SetChildActive(gameObject(), 1, false);
      SelectCase(false);
      return;
    default:
      return;
  }
}

void CaseObj::AnimatorManager() {
  // There is no animator until Start has run, or when the object has none; the frame is then
  // skipped.
  Animator* a = anim.Get();
  if (!a) return;
  switch (CaseType) {
    case TypeCase::TEXTURE:
    case TypeCase::WRAPPER:
    case TypeCase::SET_UPLOAD_TEXTURE:
      a->SetBool("isSelected", isSelected);
      return;
    default:
      // These kinds take their mark from the row, not from isSelected. Without a shownSelected
      // function the animator's value is left alone.
      if (const CellActions::Row* row = ActionRow(); row && row->shownSelected) a->SetBool("isSelected", row->shownSelected(*this));
      return;
  }
}

void CaseObj::DumpFields(DumpWriter& w) const {
  w.Field("NumberCase", NumberCase);
  w.Field("NumberGroup", NumberGroup);
  w.Field("CaseType", TypeCaseName(CaseType));
  w.Field("isSelected", isSelected);
  w.Field("isAds", isAds);
  // Empty strings and a missing belt are left out, so a reader of the dump takes an absent field
  // as empty.
  if (!_codeName.empty()) w.Field("_codeName", _codeName);
  if (!_keyName.empty()) w.Field("_keyName", _keyName);
  if (!_urlBigImage.empty()) w.Field("_urlBigImage", _urlBigImage);
  if (beltSprite) w.Field("hasBelt", true);
}

}  // namespace tailor
