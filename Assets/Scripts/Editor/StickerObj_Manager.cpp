#include "Scripts/Editor/StickerObj_Manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace tailor {

namespace {
constexpr float kRenderScale = 0.628f;  // editor units to render-scene units
constexpr float kUnitsPerWorld = 100;   // canvas units per world unit of the 2D camera
constexpr float kHandleTurn = 135;      // the corner handle, clockwise from the sticker's up
constexpr float kBeltScale = 0.8f;      // a belt's picture in the belt renders

// The part at the same place on the other side of the body.
int PartMirror(int p) { return p == 1 ? 2 : p == 2 ? 1 : p == 3 ? 4 : p == 4 ? 3 : p; }

// Whether part `i` (0 torso, 1 and 2 arms, 3 and 4 legs) can take stickers for clothing `kind`
// (0 shirt, 1 pants, 2 T-shirt).
bool PartTakesStickers(int kind, size_t i) {
  // Any kind other than 0 and 1 refuses both arms and legs.
  const bool arm = i == 1 || i == 2, leg = i == 3 || i == 4;
  if (kind == 0) return !leg;
  if (kind == 1) return !arm;
  return !arm && !leg;
}

// Climbs to the root, and each canvas met replaces the last value, so the outermost one decides.
// The result is used as a divisor, hence 1 in place of a zero, negative or non-finite factor.
float CanvasScale(const GameObject* go) {
  float scale = 1;
  for (const GameObject* g = go; g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>()) scale = c->scaleFactor();
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

// The axis-aligned screen rectangle of `go`'s rect: (min x, min y) and (max x, max y).
bool ScreenBox(const GameObject* go, Vector2& lo, Vector2& hi) {
  const RectTransform* rt = go ? go->rectTransform() : nullptr;
  if (!rt) return false;
  Vector3 c[4];
  rt->GetWorldCorners(c);
  lo = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
  hi = {std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
  return lo.x <= hi.x && lo.y <= hi.y;
}

// How far `p` lies outside the box (0 inside it).
float OutsideBy(Vector2 p, Vector2 lo, Vector2 hi) {
  const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
  return std::hypot(dx, dy);
}

// Relies on the child order of a sticker: child 0 is the picture, child 1 is shown on selection
// and hidden on release. Gives null when there is no sticker, no child or no Image on it.
Image* PictureOf(const GameObject* sticker) {
  GameObject* picture = sticker && sticker->childCount() > 0 ? sticker->GetChild(0) : nullptr;
  return picture ? picture->GetComponent<Image>() : nullptr;
}
}  // namespace

void StickerObj_Manager::Awake() { FindCompanions(); }

void StickerObj_Manager::OnEnable() { ScaleHandles(); }

void StickerObj_Manager::FindCompanions() {
  if (!originParent)
    if (TextureMaker* t = tMaker.Get()) originParent = t->selectedStickerParent;
}

bool StickerObj_Manager::IsPhoneLayout() {
  const Scene* s = SceneManager::GetActiveScene();
  return s && s->name() == "Scene_iPhone";
}

// Returns the sticker's scale and the border's pixelsPerUnitMultiplier. At distance 1 the phone
// layout gives 0.7 for both, the other layout 0.95 and 4.95. At distance 3 both scales stop at 2,
// with multipliers 2 and 6.
std::pair<float, float> StickerObj_Manager::ScaleForDistance(float d, bool phoneLayout) {
  // std::clamp would let a NaN through; as 0 it ends at the smallest scale.
  if (!std::isfinite(d)) d = 0;
  if (phoneLayout) {
    const float s = std::clamp(d * 0.7f, 0.15f, 2.0f);
    return {s, s};
  }
  const float s = std::clamp(d * 0.95f, 0.35f, 2.0f);
  return {s, s + 4};
}

// The origin is the centre of the screen. With a canvas scale of 2 a world unit is 200 pixels, so
// x = 700 on a screen 1000 wide gives (700 - 500) / 200 = 1.
Vector2 StickerObj_Manager::ScreenToWorld(Vector2 screen) const {
  const float perWorld = CanvasScale(gameObject()) * kUnitsPerWorld;
  const Vector2 centre{0.5f * static_cast<float>(Screen::width()), 0.5f * static_cast<float>(Screen::height())};
  return {(screen.x - centre.x) / perWorld, (screen.y - centre.y) / perWorld};
}

// Converts with this sticker's canvas scale, even when `go` is another object, so that results can
// be compared with each other.
Vector2 StickerObj_Manager::WorldPosition(const GameObject* go) const {
  const Vector3 p = go->transform()->position();
  return ScreenToWorld({p.x, p.y});
}

// The inverse of ScreenToWorld; the two must change together. The depth is left alone.
void StickerObj_Manager::SetWorldPosition(Vector2 world) {
  const float perWorld = CanvasScale(gameObject()) * kUnitsPerWorld;
  Transform* t = transform();
  const Vector3 now = t->position();
  t->SetPosition({world.x * perWorld + 0.5f * static_cast<float>(Screen::width()),
                  world.y * perWorld + 0.5f * static_cast<float>(Screen::height()), now.z});
}

// Reads place, turn and scale before the change of parent and converts them to local values after
// it. A sticker of world scale 1 under a parent of scale 2 gets local scale 0.5; a turn of 30
// under a parent turned 10 becomes 20. A null parent leaves the sticker where it is.
void StickerObj_Manager::MoveKeepingPlace(GameObject* parent) {
  if (!parent) return;
  Transform* t = transform();
  const Vector3 worldPos = t->position();
  const float worldTurn = t->eulerAngles().z;
  const Vector3 worldScale = t->lossyScale();
  gameObject()->SetParent(parent);
  Transform* p = parent->transform();
  const Vector3 ps = p->lossyScale();
  const float sx = ps.x != 0 ? worldScale.x / ps.x : worldScale.x;
  const float sy = ps.y != 0 ? worldScale.y / ps.y : worldScale.y;
  t->SetLocalScale({sx, sy, 0});
  Vector3 e = t->localEulerAngles();
  e.z = worldTurn - p->eulerAngles().z;
  t->SetLocalEulerAngles(e);
  // Set last, in world terms, so the new parent's own place, turn and scale do not shift the
  // sticker.
  t->SetPosition(worldPos);
}

void StickerObj_Manager::SelectSticker() {
  FindCompanions();
  Log::Info("selected");
  isActive = true;
  for (Ref<GameObject>* copy : {&renderTextureStickerObj, &renderTextureStickerObjBeltBack, &renderTextureStickerObjBeltSide}) {
    if (GameObject* g = copy->Get()) Object::Destroy(g);
    *copy = nullptr;
  }
  GameObject* go = gameObject();
  if (go->childCount() > 0) go->GetChild(0)->SetActive(true);
  if (GameObject* origin = originParent.Get(); origin && go->parent() != origin) MoveKeepingPlace(origin);
  else if (origin) go->SetSiblingIndex(origin->childCount() - 1);
  selectPos = WorldPosition(go);
  const Vector2 pointer = ScreenToWorld(Input::mousePosition);
  delta = {selectPos.x - pointer.x, selectPos.y - pointer.y, 0};
  if (go->childCount() > 1) go->GetChild(1)->SetActive(true);
  TextureMaker* tm = tMaker.Get();
  if (tm) tm->UnselectedStickers(go);
  EditSession* m = session.Get();
  allDist.assign(m ? m->borderPartsCharater.size() : 0, 0.0f);
  if (tm)
    if (Slider* s = tm->opacitySlider.Get())
      if (Image* pic = PictureOf(go)) s->SetValue(pic->color.a);
  ScaleHandles();
  // The belt images are rebuilt without this belt's copies (gone by the routine's next step).
  if (tempSpriteBelt && tm) tm->StartCoroutine(tm->CombineTextureWithBelts(selectedPartNumber));
}

void StickerObj_Manager::StickerMovement() {
  EditSession* m = session.Get();
  if (!isStartDrag) {
    if (m) m->BorderVisibleManager(false);
    isStartDrag = true;
  }
  const Vector2 pointer = ScreenToWorld(Input::mousePosition);
  Vector2 to{pointer.x + delta.x, pointer.y + delta.y};
  // A finger that leaves the figure (off the window, or over the tool panel) would leave the
  // sticker where no touch reaches it: its centre stays on the figure.
  if (const RectTransform* area = originParent ? originParent->rectTransform() : nullptr) {
    Vector3 c[4];
    area->GetWorldCorners(c);
    const Vector2 lo = ScreenToWorld({std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})});
    const Vector2 hi = ScreenToWorld({std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})});
    if (lo.x <= hi.x && lo.y <= hi.y) to = {std::clamp(to.x, lo.x, hi.x), std::clamp(to.y, lo.y, hi.y)};
  }
  SetWorldPosition(to);
  if (!m) return;
  const int kind = m->NumberCategory;
  if (const int p = NearestPart(Input::mousePosition); p >= 0) selectedPartNumber = p;
  for (size_t i = 0; i < m->borderPartsCharater.size() && i < 5; ++i) {
    Image* img = m->borderPartsCharater[i] ? m->borderPartsCharater[i]->GetComponent<Image>() : nullptr;
    if (!img) continue;
    float a;
    if (static_cast<int>(i) == selectedPartNumber) a = 1;
    else if (i == 0) a = 0;
    else if (i <= 2) a = kind == 0 ? 0 : 0.35f;
    else a = kind == 1 ? 0 : 0.35f;
    // The outlines keep the scene's colour (white ones would vanish on the white stage).
    Extensions::SetAlphaColor(img, a);
  }
}

int StickerObj_Manager::NearestPart(Vector2 screen) {
  EditSession* m = session.Get();
  if (!m) return -1;
  const float perWorld = CanvasScale(gameObject()) * kUnitsPerWorld;
  const size_t n = m->borderPartsCharater.size();
  if (allDist.size() != n) allDist.assign(n, 0.0f);
  // By the distance to a part's area, so that the part under the finger is the one chosen (a
  // wide torso's edge is nearer the arm's centre than its own); the centres only break ties.
  int best = -1;
  float bestCentre = 0;
  const TextureMaker* tm = tMaker.Get();
  for (size_t i = 0; i < n; ++i) {
    GameObject* outline = m->borderPartsCharater[i].Get();
    Vector2 lo, hi;
    // Nor a part the design leaves bare in this view (a sleeveless shirt's arms): the file would
    // drop a sticker there.
    const bool covered = !tm || Extensions::MaskCoversShownFace(tm->maskTexture, static_cast<int>(i),
                                                                 tm->_DrawMode() == DrawMode::BACK, 0, 1);
    if (!PartTakesStickers(m->NumberCategory, i) || !covered || !ScreenBox(outline, lo, hi)) {
      allDist[i] = 100;
      continue;
    }
    allDist[i] = OutsideBy(screen, lo, hi) / perWorld;
    const float centre = std::hypot(screen.x - 0.5f * (lo.x + hi.x), screen.y - 0.5f * (lo.y + hi.y));
    const size_t b = static_cast<size_t>(best);
    if (best < 0 || allDist[i] < allDist[b] || (allDist[i] == allDist[b] && centre < bestCentre)) {
      best = static_cast<int>(i);
      bestCentre = centre;
    }
  }
  return best;
}

void StickerObj_Manager::KeepOnPart() {
  EditSession* m = session.Get();
  const int p = selectedPartNumber;
  GameObject* part = m && p >= 0 && static_cast<size_t>(p) < m->stickerParents.size()
                         ? m->stickerParents[static_cast<size_t>(p)].Get()
                         : nullptr;
  Vector2 lo, hi, slo, shi;
  if (!ScreenBox(part, lo, hi) || !ScreenBox(gameObject(), slo, shi)) return;
  // A centre off its part would leave the sticker clipped out of the part's render: it comes
  // onto the part, whole where it fits, so that it is plainly seen there. One whose centre is on
  // its part stays as placed, overhanging the edge if the user put it so.
  const Vector2 c{0.5f * (slo.x + shi.x), 0.5f * (slo.y + shi.y)};
  if (OutsideBy(c, lo, hi) <= 0) return;
  auto onto = [](float v, float a, float b, float half) {
    const float in = std::min(half, 0.5f * (b - a));
    return std::clamp(v, a + in, b - in);
  };
  const Vector2 to{onto(c.x, lo.x, hi.x, 0.5f * (shi.x - slo.x)), onto(c.y, lo.y, hi.y, 0.5f * (shi.y - slo.y))};
  Transform* t = transform();
  const Vector3 now = t->position();
  t->SetPosition({now.x + to.x - c.x, now.y + to.y - c.y, now.z});
}

void StickerObj_Manager::DropSticker() {
  isStartDrag = false;
  // Dropped off every part: it lands, in view, on the part that lit up under the finger.
  KeepOnPart();
}

void StickerObj_Manager::StickerRotateAndScale() {
  const Vector2 pointer = ScreenToWorld(Input::mousePosition);
  const float perWorld = CanvasScale(gameObject()) * kUnitsPerWorld;
  Transform* t = transform();
  // The target goes back to screen pixels, the unit of the transform's position. The extra turn
  // makes the corner handle, rather than the sticker's top, point at the pointer.
  Extensions::LookAt2D(t,
                       {pointer.x * perWorld + 0.5f * static_cast<float>(Screen::width()),
                        pointer.y * perWorld + 0.5f * static_cast<float>(Screen::height()), 0},
                       kHandleTurn);
  const Vector2 c = WorldPosition(gameObject());
  const auto [s, mult] = ScaleForDistance(std::hypot(pointer.x - c.x, pointer.y - c.y), IsPhoneLayout());
  t->SetLocalScale({s, s, 0});
  if (Image* border = _border.Get()) border->pixelsPerUnitMultiplier = mult;
  // Must follow the new scale and turn, since the handles are corrected from both.
  ScaleHandles();
}

void StickerObj_Manager::ScaleHandles() {
  Transform* t = transform();
  if (!t) return;
  const float sx = t->localScale().x;
  // Undoes the sticker's scale so that the handles keep their size: at 0.5 they get 2. A zero or
  // non-finite scale gives 1 instead.
  const float inv = sx != 0 && std::isfinite(sx) ? 1 / sx : 1;
  const float worldTurn = t->eulerAngles().z;
  // The z of the turn's quaternion, as the handles' own small counter-turn.
  const float qz = std::sin(worldTurn * 0.5f * 3.14159265f / 180.0f);
  for (size_t i = 0; i < _handlers.size(); ++i) {
    GameObject* h = _handlers[i].Get();
    if (!h) continue;
    Transform* ht = h->transform();
    ht->SetLocalScale({inv, inv, 0});
    Vector3 e = ht->localEulerAngles();
    // The bracket is the turn the handle inherits, its world turn less its local one. Removing it
    // leaves a world turn of -qz, less than a degree or so: with 90 inherited from the sticker,
    // the local turn is about -90.7.
    e.z = -qz - (ht->eulerAngles().z - e.z);
    ht->SetLocalEulerAngles(e);
    // The first handle is not offered on a belt.
    if (i == 0) h->SetActive(!tempSpriteBelt);
  }
}

// A sprite set here is what makes the sticker a belt for the rest of the class. The first handle
// follows at the next ScaleHandles.
void StickerObj_Manager::InsertSpriteBelt(SpritePtr _tempSprite) {
  Log::Info("--- Sticker added belt sprite Obj ---");
  tempSpriteBelt = std::move(_tempSprite);
}

void StickerObj_Manager::UnselectSticker() {
  if (!isActive) return;
  FindCompanions();
  TextureMaker* tm = tMaker.Get();
  EditSession* m = session.Get();
  isActive = false;
  if (tm) _DrawMode = tm->_DrawMode();
  GameObject* go = gameObject();
  if (go->childCount() > 1) go->GetChild(1)->SetActive(false);
  SettleOnPart();
  const int p = selectedPartNumber;
  GameObject* parent = m && p >= 0 && static_cast<size_t>(p) < m->stickerParents.size()
                           ? m->stickerParents[static_cast<size_t>(p)].Get()
                           : nullptr;
  MoveKeepingPlace(parent);
  Log::Info(std::to_string(p));
  if (tm) {
    const bool back = tm->_DrawMode() != DrawMode::FRONT;
    auto at = [](const std::vector<Ref<GameObject>>& list, int i) {
      return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
    };
    if (!tempSpriteBelt) {
      GameObject* layer = at(back ? tm->stickerObjectInRenderTextureBack : tm->stickerObjectInRenderTextureFront, p);
      if (layer) renderTextureStickerObj = SpawnedSprite(layer, false, DrawMode::FRONT);
    } else {
      // Part p is the one on this side of the screen in this view; the other view shows the same
      // limb on the other side (the mirrored part), while the side view keeps each limb on the
      // side the front shows it. So every copy goes round the one limb the belt was put on.
      const int mirror = PartMirror(p);
      const int limb = back ? mirror : p;
      renderTextureStickerObj = SpawnedSprite(
          at(back ? tm->stickerObjectInRenderTextureBackBelts : tm->stickerObjectInRenderTextureFrontBelts, p), true,
          DrawMode::FRONT);
      // A belt goes round its part: it snaps across it, keeping its height. Each part's sticker
      // parent is centred on the part, so its middle is x 0, where the belt's copies are drawn;
      // a sideways offset would leave the touch area half off the limb, and the belt would jump
      // there when picked up again.
      const Vector3 lp = transform()->localPosition();
      transform()->SetLocalPosition({0, lp.y, 0});
      renderTextureStickerObjBeltBack = SpawnedSprite(
          at(back ? tm->stickerObjectInRenderTextureFrontBelts : tm->stickerObjectInRenderTextureBackBelts, mirror), true,
          DrawMode::BACK);
      if (GameObject* b = renderTextureStickerObjBeltBack.Get())
        if (Image* pic = PictureOf(b)) pic->sprite = tempSpriteBelt;
      renderTextureStickerObjBeltSide =
          SpawnedSprite(at(tm->stickerObjectInRenderTextureSideBelts, limb), true, DrawMode::SIDE);
      tm->StartCoroutine(tm->CombineTextureWithBelts(p));
    }
  }
  if (go->childCount() > 0) go->GetChild(0)->SetActive(false);
  ModeAndVisibleManager();
}

void StickerObj_Manager::SettleOnPart() {
  EditSession* m = session.Get();
  if (!m) return;
  // Not dragged since it was made (a copy beside its original, say): it goes to the part it
  // lies on, or the nearest one, rather than to a part it cannot show on.
  Vector2 lo, hi, slo, shi;
  const int p = selectedPartNumber;
  GameObject* part = p >= 0 && static_cast<size_t>(p) < m->stickerParents.size()
                         ? m->stickerParents[static_cast<size_t>(p)].Get()
                         : nullptr;
  if (ScreenBox(gameObject(), slo, shi)) {
    const Vector2 c{0.5f * (slo.x + shi.x), 0.5f * (slo.y + shi.y)};
    if (!ScreenBox(part, lo, hi) || OutsideBy(c, lo, hi) > 0)
      if (const int nearest = NearestPart(c); nearest >= 0) selectedPartNumber = nearest;
  }
  KeepOnPart();
}

// Clones the sticker under a render layer, with scale and offset reduced alike: a local height of
// 100 becomes 62.8. A null parent, as when the layer list is too short, gives no copy.
GameObject* StickerObj_Manager::SpawnedSprite(GameObject* parent, bool isBelts, DrawMode mode) {
  if (!parent) return nullptr;
  Transform* t = transform();
  const Vector3 local = t->localPosition();
  GameObject* copy = Instantiate(gameObject(), parent);
  Transform* ct = copy->transform();
  const Vector3 s = t->localScale();
  ct->SetLocalScale({s.x * kRenderScale, s.y * kRenderScale, s.z * kRenderScale});
  ct->SetLocalEulerAngles(t->localEulerAngles());
  ct->SetLocalPosition({isBelts ? 0 : local.x * kRenderScale, local.y * kRenderScale, 0});
  if (isBelts) {
    // Centred across the limb; only its belt picture is seen by the belt cameras, upright and
    // at 0.8 of the copy's size.
    if (auto* rt = copy->rectTransform()) rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
    // Taken before the belt picture is added; its sprite and alpha are read below.
    Image* own = PictureOf(copy);
    GameObject* belt = GameObject::Create("Belt Picture", copy);
    if (RectTransform* br = belt->rectTransform()) {
      br->SetAnchors({0, 0}, {1, 1});
      br->SetSizeDelta({0, 0});
    }
    auto* img = belt->AddComponent<Image>();
    // The FRONT copy repeats the sticker's own picture; BACK and SIDE use the belt sprite.
    img->sprite = mode != DrawMode::FRONT ? tempSpriteBelt : (own ? own->sprite : nullptr);
    img->preserveAspect = true;
    img->raycastTarget = false;
    img->color = {1, 1, 1, own ? own->color.a : 1};
    // Cancels the copy's whole turn: under a copy turned 30 the picture gets -30.
    belt->transform()->SetLocalEulerAngles({0, 0, -ct->eulerAngles().z});
    belt->transform()->SetLocalScale({kBeltScale, kBeltScale, 1});
    if (copy->childCount() > 0) copy->GetChild(0)->SetActive(false);
  }
  // The copy is a picture only: it takes no touches and manages nothing.
  if (auto* cm = copy->GetComponent<StickerObj_Manager>()) {
    // The clone brings its own manager along; with isActive false, UnselectSticker on it returns
    // at once.
    cm->isActive = false;
    cm->SetEnabled(false);
  }
  if (Image* touch = copy->GetComponent<Image>()) touch->raycastTarget = false;
  // Stickers are hidden outside the sticker tools, and one released there (before the 3D view)
  // would give a hidden copy.
  copy->SetActive(true);
  return copy;
}

void StickerObj_Manager::ModeAndVisibleManager() {
  TextureMaker* tm = tMaker.Get();
  // A released sticker takes touches only in the view it was released in; a selected one, or one
  // without a TextureMaker, takes them in each view.
  if (Image* touch = GetComponent<Image>()) touch->SetEnabled(!tm || _DrawMode == tm->_DrawMode() || isActive);
}

void StickerObj_Manager::DeleteSticker() {
  FindCompanions();
  GameObject* go = gameObject();
  if (TextureMaker* tm = tMaker.Get())
    std::erase_if(tm->AllStickersObject, [go](const Ref<GameObject>& s) { return s.Get() == go; });
  if (EditSession* m = session.Get()) m->BorderVisibleManager(true);
  Object::Destroy(go);
}

void StickerObj_Manager::ConfimSticker() {
  FindCompanions();
  if (TextureMaker* tm = tMaker.Get()) tm->UnselectedStickers(nullptr);
  if (EditSession* m = session.Get()) m->BorderVisibleManager(true);
}

void StickerObj_Manager::DumpFields(DumpWriter& w) const {
  w.Field("isActive", isActive);
  w.Field("selectedPartNumber", selectedPartNumber);
  w.Field("numberSticker", numberSticker);
  w.Field("_DrawMode", DrawModeName(_DrawMode));
  w.Field("hasBelt", static_cast<bool>(tempSpriteBelt));
}

}  // namespace tailor
