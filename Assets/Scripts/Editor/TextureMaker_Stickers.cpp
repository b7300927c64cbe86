// The painter's sticker members: creating stickers, releasing them, and the flip, copy and
// opacity tools of the selected one.
#include <cmath>
#include <string>

#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {
constexpr float kCopyOffset = 0.25f;  // world units right and down

// Gives null for an empty reference as well as for an object without the component, so callers
// need a single check.
StickerObj_Manager* ManagerOf(const Ref<GameObject>& go) {
  return go ? go->GetComponent<StickerObj_Manager>() : nullptr;
}
// A sticker's picture sits on its first child, not on its root. The root carries position,
// rotation and size, while the child's x scale carries the flip.
Image* PictureOf(GameObject* sticker) {
  GameObject* picture = sticker && sticker->childCount() > 0 ? sticker->GetChild(0) : nullptr;
  return picture ? picture->GetComponent<Image>() : nullptr;
}
// Why a sticker's sprite shows nothing, or null when it shows its picture.
const char* WhyNoPicture(const SpritePtr& s) {
  // The order matters: the sprite must be known to exist before its texture and rectangle are
  // read.
  if (!s) return "it has no picture";
  if (!s->texture || s->texture->Empty()) return "its picture has no pixels";
  if (s->rect.width < 1 || s->rect.height < 1) return "its picture is an empty rectangle";
  return nullptr;
}
void Paint(GameObject* go, Color c) {
  if (!go) return;
  if (Image* img = go->GetComponent<Image>()) img->color = c;
  if (Text* t = go->GetComponent<Text>()) t->color = c;
}
}  // namespace

// Clones the template sticker, sets it up, adds it to AllStickersObject and leaves it as the
// selected one. outObj is cleared first, so after an early return the caller sees null rather than
// an old pointer. An omitted rotation means 0, an omitted scale {1, 1} and an omitted opacity 1.
void TextureMaker::SelectSticker(const SpritePtr& stickerSprite, Vector2 newPos, std::optional<int> number,
                                 GameObject*& outObj, const SpritePtr& _beltSprite, std::optional<float> rotStick,
                                 std::optional<Vector2> scaleStick, std::optional<float> opacityStick, bool isFlip) {
  outObj = nullptr;
  GameObject* example = stickerObjectExample.Get();
  if (!example) return;
  // A catalogue picture that did not load leaves its cell with no sprite or an empty one; placing
  // it would put an invisible sticker on the figure, so the tap is answered with a message instead.
  const char* missing = WhyNoPicture(stickerSprite);
  if (missing) {
    Log::Error("Sticker " + std::to_string(number.value_or(-1)) + " not placed: " + std::string(missing));
    if (Messages* ms = messages.Get()) ms->Show("This sticker did not load", "Этот стикер не загрузился");
    return;
  }
  const float r = rotStick.value_or(0);
  const Vector2 scale = scaleStick.value_or(Vector2{1, 1});
  GameObject* clone = Instantiate(example, example->parent());
  clone->name = "Sticker";  // the selected one is then "Selected Stickers/Sticker" to scripts
  Transform* t = clone->transform();
  Vector3 e = t->localEulerAngles();
  // rotStick is a world angle, so the parent's turn is taken off to get the local one: 90 asked
  // for under a parent turned by 30 gives 60.
  e.z = r - (t->parent() ? t->parent()->eulerAngles().z : 0);
  t->SetLocalEulerAngles(e);
  t->SetLocalScale({scale.x, scale.y, 0});
  // Mirroring only the child leaves the root's scale free to hold the size, so CopySticker can
  // read the two separately.
  if (clone->childCount() > 0) clone->GetChild(0)->transform()->SetLocalScale({isFlip ? -1.0f : 1.0f, 1, 0});

  const float o = opacityStick.value_or(1);
  if (Image* pic = PictureOf(clone)) {
    pic->color = {1, 1, 1, o};
    pic->sprite = stickerSprite;
  }
  StickerObj_Manager* sm = clone->GetComponent<StickerObj_Manager>();
  if (sm) {
    sm->isActive = true;
    sm->numberSticker = number.value_or(0);
    sm->InsertSpriteBelt(_beltSprite);
    // A position within about 0.00001 of the origin counts as not given, and the clone keeps the
    // template's place. For example, {0.01, 0} squares to 0.0001 and is applied, while {0, 0} is
    // not.
    if (newPos.x * newPos.x + newPos.y * newPos.y >= 1e-10f) sm->SetWorldPosition(newPos);
  }
  Vector3 lp = t->localPosition();
  // Stickers are kept at local depth 0, whatever depth the template or the move above left.
  if (lp.z != 0) t->SetLocalPosition({lp.x, lp.y, 0});

  clone->SetActive(true);
  outObj = clone;
  AllStickersObject.emplace_back(clone);
  // The clone is already in the list and marked active, so it is passed as the one to spare; the
  // other stickers are released.
  UnselectedStickers(clone);
  // The slider takes over the new sticker's opacity, so the next drag starts from what is on
  // screen.
  if (Slider* s = opacitySlider.Get()) s->SetValue(o);
  if (GameObject* panel = stickersPanel.Get())
    if (Animator* a = panel->GetComponent<Animator>(); a && a->HasState("close into sticker")) a->Play("close into sticker");
}

// Releases every listed sticker except targetStick. Null spares none, which is how SaveRoutine
// uses it before a build.
void TextureMaker::UnselectedStickers(GameObject* targetStick) {
  // Copied: releasing moves objects, never the list, but a caller's list may be changed meanwhile.
  const std::vector<Ref<GameObject>> all = AllStickersObject;
  for (const auto& s : all)
    if (s.Get() != targetStick)
      if (StickerObj_Manager* sm = ManagerOf(s)) sm->UnselectSticker();
}

// Goes by list order, and new stickers are appended, so the earliest added of several active ones
// wins. Null means none is selected.
GameObject* TextureMaker::FirstSelectedSticker() const {
  for (const auto& s : AllStickersObject)
    if (StickerObj_Manager* sm = ManagerOf(s); sm && sm->isActive) return s.Get();
  return nullptr;
}

// Stores whether the sticker tools have a target and shows it: bluish buttons and a movable slider
// when they do, grey ones and a locked slider when not. The flip, copy and opacity tools check
// this state before acting.
void TextureMaker::isTargetSticker(bool v) {
  isTargetSticker_Handle = v;
  const Color c = v ? Color{109 / 255.0f, 114 / 255.0f, 234 / 255.0f, 1} : Color{214 / 255.0f, 214 / 255.0f, 214 / 255.0f, 1};
  for (GameObject* b : {flipButton.Get(), copyButton.Get()}) {
    if (!b) continue;
    Paint(b, c);
    if (b->childCount() > 0) Paint(b->GetChild(0), c);
  }
  if (Slider* s = opacitySlider.Get()) {
    GameObject* go = s->gameObject();
    if (go->childCount() > 3) Paint(go->GetChild(3), c);
    if (go->childCount() > 1 && go->GetChild(1)->childCount() > 0) Paint(go->GetChild(1)->GetChild(0), c);
    s->interactable = v;
  }
}

void TextureMaker::PropertiesStickerButtonActiveManager() {
  GameObject* parent = selectedStickerParent.Get();
  // A single child does not count as a selection; it takes a second one under this parent. The
  // setter runs only when the answer changes, which avoids repainting the tools on repeated calls.
  const bool selected = parent && parent->childCount() > 1;
  if (isTargetSticker() != selected) isTargetSticker(selected);
}

void TextureMaker::StickerObjManager() {
  if (AllStickersObject.empty()) return;
  EditSession* m = session.Get();
  const bool on = m && m->numberTypeEditor == 1;
  // Stickers change their state only here and when made (shown): the walk runs on a tool
  // switch or a change of the list, not every frame.
  const StickersShown now{on, AllStickersObject.size(), AllStickersObject.back().Get()};
  // The last sticker is compared besides the count, because removing one of three and adding
  // another leaves the count at 3 but changes the last entry.
  if (stickersShown_ == now) return;
  stickersShown_ = now;
  for (const auto& s : AllStickersObject)
    if (GameObject* g = s.Get(); g && g->activeSelf() != on) g->SetActive(on);
}

// Mirrors each active sticker, not just the first. Negating x turns 1 into -1 and back, so two
// flips restore the picture.
void TextureMaker::FlipSticker() {
  if (!isTargetSticker()) return;
  for (const auto& s : AllStickersObject) {
    StickerObj_Manager* sm = ManagerOf(s);
    if (!sm || !sm->isActive || s->childCount() == 0) continue;
    Transform* pt = s->GetChild(0)->transform();
    pt->SetLocalScale({-pt->localScale().x, 1, 0});
  }
}

// Reads the first selected sticker's state and hands it to SelectSticker, which releases the
// original and selects the copy. An original at {1, 2} gives a copy at {1.25, 1.75}, so the two
// don't cover each other exactly.
void TextureMaker::CopySticker() {
  if (!isTargetSticker()) return;
  GameObject* from = FirstSelectedSticker();
  StickerObj_Manager* sm = from ? from->GetComponent<StickerObj_Manager>() : nullptr;
  Image* pic = PictureOf(from);
  if (!sm || !pic) return;
  const Vector2 at = sm->WorldPosition(from);
  const Vector3 scale = from->transform()->localScale();
  // The exact comparison works because SelectSticker writes the child's x scale as 1 or -1 and
  // FlipSticker only changes its sign.
  const bool flipped = from->GetChild(0)->transform()->localScale().x == -1;
  GameObject* copy = nullptr;
  // The world angle is passed, since SelectSticker subtracts the parent's turn itself; a local
  // angle would have it taken off twice.
  SelectSticker(pic->sprite, {at.x + kCopyOffset, at.y - kCopyOffset}, sm->numberSticker, copy, sm->GetBeltSrite(),
                from->transform()->eulerAngles().z, Vector2{scale.x, scale.y}, pic->color.a, flipped);
}

// Applies the slider's value to the first selected sticker's picture. CopySticker later reads this
// same alpha, so a copy keeps the opacity set here.
void TextureMaker::EditOpacitySticker() {
  if (!isTargetSticker()) return;
  Slider* s = opacitySlider.Get();
  Image* pic = PictureOf(FirstSelectedSticker());
  if (s && pic) Extensions::SetAlphaColor(pic, s->value());
}

}  // namespace tailor
