#include "Scenes/EditorAvatar.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/AvatarModels.h"
#include "engine/core/ActiveLink.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

constexpr float kUnit = 1.56f;  // figure units per holder unit (the tap areas are sized with it)
constexpr float kStage = 256;   // a stage's side, in holder units
constexpr float kLimb = 128;    // a limb's width, in holder units
constexpr int kTarget = 256;    // render targets' side, in pixels
constexpr int kBeltSide = 128;  // an empty belt layer's picture
constexpr float kGap = 10;      // between the torso and an arm, in figure units
constexpr float kHead = 240;    // the head's side, in figure units
// Where the extra limb images wait while the session's kind does not use them: above the limb.
constexpr float kExtraAway = 270;
constexpr float kStickerCopyScale = 0.628f;  // what the sticker code scales a copy by
constexpr float kSticker = 200;              // a new sticker's side, in figure units
constexpr float kHandle = 72;                // the frame's handles, in figure units at any scale

// The unpainted fabric of a part, and the marking of the current kind's limbs (the manager
// gives the limb base this colour for the current kind and white otherwise).
constexpr Color kFabric{0xF5 / 255.0f, 0xF5 / 255.0f, 0xF5 / 255.0f, 1};
constexpr Color kClear{1, 1, 1, 0};

// Leg segments from the top: "leg left 1" is the thigh.
constexpr float kSegment[3][2] = {{2 / 3.0f, 1}, {1 / 3.0f, 2 / 3.0f}, {0, 1 / 3.0f}};

Place Fill() { return Place::Stretch(); }
Place LeftHalf() { return {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
Place RightHalf() { return {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
Place Band(float y0, float y1) { return {{0, y0}, {1, y1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

// Transparent until painted; a picture nothing has drawn into yet costs no memory.
TexturePtr ClearPicture(int w, int h) {
  auto tex = Texture::Create(w, h);
  tex->Apply();
  return tex;
}

RawImage* AddPicture(GameObject* go) {
  RawImage* img = UiKit::AddRawImage(go, nullptr);
  img->raycastTarget = false;
  return img;
}

// The paint layer's pop when a part is painted: it grows to its place while it firms up; it
// starts well visible, so the paint is on screen in the frame after the tap.
void AddOpenAnimation(GameObject* layer) {
  layer->AddComponent<CanvasGroup>();
  auto* anim = layer->AddComponent<Animator>();
  anim->AddState({"open", 0.3f, false, Easing::EaseOut,
                  {{AnimProperty::Alpha, {0.45f, 0}, {1, 0}}, {AnimProperty::Scale, {0.9f, 0.9f}, {1, 1}}}});
}

// A holder whose paint layer (child 0, hidden) is its own picture: the torso's kind.
GameObject* TorsoHolder(const std::string& name, GameObject* parent, const Place& p) {
  GameObject* holder = MakeRect(name, parent, p);
  GameObject* layer = MakeRect("Paint", holder, Fill(), false);
  AddPicture(layer);
  AddOpenAnimation(layer);
  return holder;
}

// A holder whose paint layer shows the paint in its first child: the limbs' kind (and the
// views from above, which the texture build reads the same way).
GameObject* LimbHolder(const std::string& name, GameObject* parent, const Place& p) {
  GameObject* holder = MakeRect(name, parent, p);
  GameObject* layer = MakeRect("Paint", holder, Fill(), false);
  AddOpenAnimation(layer);
  AddPicture(MakeRect("Picture", layer, Fill()));
  return holder;
}

// What one view's stages are made of, as the painter and the texture build address them.
struct ViewParts {
  TextureMaker::CharOptions* options;
  std::vector<Ref<GameObject>>* extra;           // EditSession.RawImgAdditionalTex<View>
  std::vector<Ref<GameObject>>* stickerCopies;   // per part, the stickers the cameras see
  std::vector<Ref<GameObject>>* beltCopies;      // per part, the belts the belt cameras see
  Ref<Image> armsBase, legsBase;
  GameObject* torso = nullptr;
  GameObject* arms = nullptr;
  GameObject* legs = nullptr;
  GameObject* belts[3] = {};  // torso, arms, legs
};

GameObject* MakeStage(const std::string& name, GameObject* parent) {
  return MakeRect(name, parent, Place::Centre({0, 0}, {kStage, kStage}));
}

void AddBeltLayer(ViewParts& v, GameObject* stage, const Place& p) {
  RawImage* belt = AddPicture(MakeRect("Belt " + std::to_string(v.options->CharRawImageBelts_UI.size()), stage, p));
  belt->texture = ClearPicture(kBeltSide, kBeltSide);
  v.options->CharRawImageBelts_UI.emplace_back(belt);
}

// A sticker's copy keeps its place in the part's sticker parent times the copy scale; the layer's
// own scale takes that to holder units.
void AddStickerCopies(ViewParts& v, GameObject* stage, const Place& p) {
  GameObject* layer = MakeRect("Stickers " + std::to_string(v.stickerCopies->size()), stage, p);
  const float s = 1 / (kUnit * kStickerCopyScale);
  layer->transform()->SetLocalScale({s, s, 1});
  v.stickerCopies->emplace_back(layer);
}

// The extra limb area of kind `kind`: its image sits above the limb until the session places it
// where the design's mask says the limb begins; `holder` names the torso-painted area inside.
GameObject* ExtraArea(ViewParts& v, GameObject* stage) {
  Place p{{0, 0}, {1, 0}, {0.5f, 0}, {0, kExtraAway}, {0, kStage}};
  GameObject* extra = MakeRect("Extra", stage, p);
  v.extra->emplace_back(extra);
  v.options->PartAdditional.emplace_back(TorsoHolder("Additional", extra, Fill()));
  return extra;
}

void BuildStages(ViewParts& v, GameObject* view) {
  TextureMaker::CharOptions& o = *v.options;

  // Torso: the base picture is the holders' parent (the texture build switches it off for an
  // unpainted T-shirt), the upper and lower areas split at the design's waist (256 in all).
  v.torso = MakeStage("Torso", view);
  GameObject* base = MakeImage("Base", v.torso, Fill(), nullptr, kFabric)->gameObject();
  o.PartsBody.emplace_back(TorsoHolder("Upper", base, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kStage / 2}}));
  o.PartsBody.emplace_back(TorsoHolder("Lower", base, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kStage / 2}}));
  AddBeltLayer(v, v.torso, Fill());
  AddStickerCopies(v, v.torso, Fill());

  // Arms: L in the left half, R in the right half, then the shirt's extra area over them.
  v.arms = MakeStage("Arms", view);
  Image* arms = MakeImage("Base", v.arms, Fill(), nullptr, kFabric);
  v.armsBase = arms;
  o.Parts_lHand.emplace_back(LimbHolder("Arm L", arms->gameObject(), LeftHalf()));
  o.Parts_rHand.emplace_back(LimbHolder("Arm R", arms->gameObject(), RightHalf()));
  ExtraArea(v, v.arms);
  // Each limb's belt layer covers the pair: its picture is the pair's belts render with the
  // other limb's half cleared.
  AddBeltLayer(v, v.arms, Fill());
  AddBeltLayer(v, v.arms, Fill());
  AddStickerCopies(v, v.arms, LeftHalf());
  AddStickerCopies(v, v.arms, RightHalf());

  // Legs: three segments each, then the pants' waist area that the lower torso's paint covers.
  v.legs = MakeStage("Legs", view);
  Image* legs = MakeImage("Base", v.legs, Fill(), nullptr, kFabric);
  v.legsBase = legs;
  GameObject* legL = MakeRect("Leg L", legs->gameObject(), LeftHalf());
  GameObject* legR = MakeRect("Leg R", legs->gameObject(), RightHalf());
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k + 1);
    o.Parts_lLeg.emplace_back(LimbHolder("Segment " + n, legL, Band(kSegment[k][0], kSegment[k][1])));
    o.Parts_rLeg.emplace_back(LimbHolder("Segment " + n, legR, Band(kSegment[k][0], kSegment[k][1])));
  }
  ExtraArea(v, v.legs);
  AddBeltLayer(v, v.legs, Fill());
  AddBeltLayer(v, v.legs, Fill());
  AddStickerCopies(v, v.legs, LeftHalf());
  AddStickerCopies(v, v.legs, RightHalf());

  // What the belt cameras see: the belts placed on each part, alone.
  const char* beltStages[3] = {"Torso Belts", "Arms Belts", "Legs Belts"};
  for (int i = 0; i < 3; ++i) v.belts[i] = MakeStage(beltStages[i], view);
  // In the sticker copies' scale, as the belts placed here are copies of the editor's stickers.
  auto beltLayer = [&](const std::string& name, GameObject* stage, const Place& p) {
    GameObject* layer = MakeRect(name, stage, p);
    const float s = 1 / (kUnit * kStickerCopyScale);
    layer->transform()->SetLocalScale({s, s, 1});
    v.beltCopies->emplace_back(layer);
  };
  beltLayer("Belts 0", v.belts[0], Fill());
  for (int i = 1; i < 3; ++i) {
    beltLayer("Belts " + std::to_string(2 * i - 1), v.belts[i], LeftHalf());
    beltLayer("Belts " + std::to_string(2 * i), v.belts[i], RightHalf());
  }
}

Camera* AddCamera(const std::string& name, GameObject* group, GameObject* subject,
                  const std::shared_ptr<RenderTarget>& target) {
  auto* cam = GameObject::Create(name, group, false)->AddComponent<Camera>();
  cam->root = subject;
  cam->targetTexture = target;
  return cam;
}

// The view's camera group: the parts into the targets the screen shows (`shown`), the belts into
// the belt targets, and for the side view also the parts into the side renders.
void BuildCameras(ViewParts& v, GameObject* view, const std::array<std::shared_ptr<RenderTarget>, 3>& shown,
                  TextureMaker* maker, bool side) {
  GameObject* group = GameObject::Create("Cameras", view, false);
  v.options->TextureCamerasObj = group;
  GameObject* parts[3] = {v.torso, v.arms, v.legs};
  const char* names[3] = {"Torso", "Arms", "Legs"};
  for (int i = 0; i < 3; ++i) {
    AddCamera(std::string(names[i]) + " Camera", group, parts[i], shown[static_cast<size_t>(i)]);
    if (side) AddCamera(std::string(names[i]) + " Side Camera", group, parts[i], maker->rTexture[static_cast<size_t>(i)]);
  }
  const int beltStage[5] = {0, 1, 1, 2, 2};
  for (int p = 0; p < 5; ++p)
    AddCamera("Belt Camera " + std::to_string(p), group, v.belts[beltStage[p]],
              maker->rTextureOnlyBelts[static_cast<size_t>(p)]);
  group->SetActive(false);  // the painter turns on the current view's group
}

// The views from above, read only by the texture build: kept off every camera and the screen.
void BuildTops(TextureMaker::CharOptions& front, GameObject* view) {
  GameObject* tops = MakeRect("Tops", view, Place::Centre({0, 0}, {kStage, kStage}));
  front.PartsBody.emplace_back(LimbHolder("Torso Top", tops, {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
  front.Parts_lHand.emplace_back(LimbHolder("Arm L Top", tops, {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
  front.Parts_rHand.emplace_back(LimbHolder("Arm R Top", tops, {{0.5f, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
}

// One part of the figure on screen: a slot at `p` showing `target` (for a limb, the half of the
// pair's render that is this limb), with its overlay and outline.
struct Slot {
  GameObject* go;
  RawImage* image;
  Image* overlay;
  Image* outline;
};

Slot MakeSlot(const std::string& name, GameObject* figure, const Place& p, const std::shared_ptr<RenderTarget>& target,
              int half) {
  Slot s{};
  s.go = MakeRect(name, figure, p);
  Place picture = Fill();
  if (half != 0) {
    // A limb shows its half of the pair's render: the picture is twice as wide, clipped.
    s.go->AddComponent<RectMask>();
    const float x = half < 0 ? 0.0f : 1.0f;
    picture = {{x, 0}, {x, 1}, {x, 0.5f}, {0, 0}, {2 * p.size.x, 0}};
  }
  s.image = AddPicture(MakeRect("Image", s.go, picture));
  s.image->renderTexture = target;
  s.overlay = MakeImage("Overlay", s.go, Fill(), nullptr, {1, 1, 1, 1});
  s.overlay->raycastTarget = false;
  s.overlay->gameObject()->SetActive(false);  // the session shows the design's overlay
  s.outline = MakeImage("Outline", s.go, Fill(), UiArt::Frame(4, 6), Look::Accent, true);
  s.outline->raycastTarget = false;
  return s;
}

// The rows of `slot` (0 its bottom, 1 its top) that `area` lies over, as the screen has them now:
// the session moves the limbs' tap areas.
std::pair<float, float> RowsOver(GameObject* area, GameObject* slot) {
  if (!area || !slot) return {0, 0};
  Vector3 a[4], s[4];
  area->rectTransform()->GetWorldCorners(a);
  slot->rectTransform()->GetWorldCorners(s);
  const float h = s[1].y - s[0].y;
  if (!(h > 0)) return {0, 0};
  return {(std::max(a[0].y, s[0].y) - s[0].y) / h, (std::min(a[1].y, s[1].y) - s[0].y) / h};
}

// A tap area of figure part `part` (0 torso, 1 and 2 the arms, 3 and 4 the legs, left first),
// over that part's slot.
Image* TapArea(const std::string& name, GameObject* parent, const Place& p, TextureMaker* maker, GameObject* slot,
               int part) {
  Image* area = MakeImage(name, parent, p, nullptr, kClear);
  const Ref<GameObject> self = area->gameObject(), under = slot;
  area->gameObject()->AddComponent<Button>()->onClick.AddListener(maker, [name, part, self, under](TextureMaker* t) {
    const auto [v0, v1] = RowsOver(self.Get(), under.Get());
    t->TapPart(name, part, v0, v1);
  });
  return area;
}

// A limb's tap areas ride in a group whose top the session moves to where the design's limb
// begins; the group hangs from that point over the limb.
GameObject* LimbTapGroup(const std::string& name, GameObject* slot, Vector2 size) {
  return MakeRect(name, slot, {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, size.y}, size});
}

void BuildTopBarControls(GameObject* win, Manager* manager, EditSession* session, TextureMaker* maker) {
  GameObject* bar = win->Find("TopBar");
  if (!bar) return;
  auto tap = [](GameObject* go, auto* target, auto call) {
    if (Button* b = go ? go->GetComponent<Button>() : nullptr) b->onClick.AddListener(target, call);
  };

  // The front/back toggle, left of the shading button, in the same style.
  if (GameObject* shading = bar->Find("button: Shading")) {
    RectTransform* rt = shading->rectTransform();
    const Vector2 size = rt->sizeDelta();
    Place p{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {rt->anchoredPosition().x - size.x - 8, 0}, size};
    GameObject* toggle = MakeRect("button: Turn", bar, p);
    CatchArea(toggle);
    toggle->AddComponent<Button>();
    MakeImage("Icon", toggle, Place::Stretch(size.x * 0.2f), UiArt::IconSprite(Icon::Turn, 96), Look::Ink)
        ->raycastTarget = false;
    maker->ChangeModeButton = toggle;
    tap(toggle, maker, &TextureMaker::ChangeDrawMode);

    // The shading button's look follows the shading: its icon is drawn through the button material.
    if (GameObject* icon = shading->Find("Icon"))
      if (auto* img = icon->GetComponent<Image>()) {
        img->material = session->ShadowEffectManager.ButtonMaterial;
        img->color = {1, 1, 1, 1};  // the material gives the colour
      }
    tap(shading, manager, &Manager::ShadowHandler);
  }
  tap(bar->Find("button: 3D"), manager, &Manager::ViewModel);
  tap(bar->Find("button: Save"), maker, &TextureMaker::SaveTexture);
}

// The selected stickers' parent over the whole figure, and in it the sticker template (hidden):
// the touch area, child 0 the picture, child 1 the frame with its handles (0 the corner handle
// that turns and scales, then delete and confirm). New stickers start at the torso's centre.
void BuildStickerTemplate(GameObject* figure, Vector2 torsoCentre, TextureMaker* maker, EditSession* session) {
  GameObject* selected = MakeRect("Selected Stickers", figure, Fill());
  Image* root = MakeImage("Sticker Template", selected, Place::Centre(torsoCentre, {kSticker, kSticker}), nullptr, kClear);
  GameObject* sticker = root->gameObject();
  Image* picture = MakeImage("Picture", sticker, Fill(), nullptr, {1, 1, 1, 1});
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  GameObject* frame = MakeRect("Frame", sticker, Fill());
  Image* border = MakeImage("Border", frame, Place::Stretch(-6), UiArt::Frame(10, 4), Look::Accent, true);
  border->raycastTarget = false;
  auto* sm = sticker->AddComponent<StickerObj_Manager>();
  sm->_border = border;
  // Every sticker is cloned from this one and keeps these.
  sm->tMaker = maker;
  sm->session = session;
  sm->originParent = selected;
  const struct {
    const char* name;
    Vector2 corner;
    Icon icon;
    Color colour;
  } kHandles[3] = {{"Handle Turn", {1, 0}, Icon::Turn, Look::Accent},
                   {"Handle Delete", {0, 1}, Icon::Cross, Look::Danger},
                   {"Handle Confirm", {1, 1}, Icon::Check, Look::Accent}};
  for (const auto& h : kHandles) {
    Image* disc = MakeImage(h.name, frame, Place::At(h.corner, {0, 0}, {kHandle, kHandle}), UiArt::Circle(96), h.colour);
    MakeImage("Icon", disc->gameObject(), Place::Stretch(kHandle * 0.2f), UiArt::IconSprite(h.icon, 96),
              Look::Background)
        ->raycastTarget = false;
    sm->_handlers.emplace_back(disc->gameObject());
  }
  GameObject* turn = sm->_handlers[0].Get();
  // On top of the others: at the smallest scales the handles overlap, and this one grows it back.
  turn->SetSiblingIndex(frame->childCount() - 1);
  turn->AddComponent<EventTrigger>()->AddListener(EventTriggerType::Drag, sm, &StickerObj_Manager::StickerRotateAndScale);
  sm->_handlers[1]->AddComponent<Button>()->onClick.AddListener(sm, &StickerObj_Manager::DeleteSticker);
  sm->_handlers[2]->AddComponent<Button>()->onClick.AddListener(sm, &StickerObj_Manager::ConfimSticker);
  auto* touch = sticker->AddComponent<EventTrigger>();
  touch->AddListener(EventTriggerType::PointerDown, sm, &StickerObj_Manager::SelectSticker);
  touch->AddListener(EventTriggerType::Drag, sm, &StickerObj_Manager::StickerMovement);
  touch->AddListener(EventTriggerType::EndDrag, sm, &StickerObj_Manager::DropSticker);
  sticker->SetActive(false);
  maker->stickerObjectExample = sticker;
  maker->selectedStickerParent = selected;
}

// The sticker tools the sticker panel carries (flip, copy, opacity), bound to the painter.
void BindStickerTools(GameObject* win, TextureMaker* maker) {
  GameObject* strip = win->Find("ContentPanels/Tool Stickers/Sticker Tools");
  if (!strip) return;
  maker->flipButton = strip->Find("button: Flip");
  maker->copyButton = strip->Find("button: Copy");
  if (Button* b = maker->flipButton ? maker->flipButton->GetComponent<Button>() : nullptr)
    b->onClick.AddListener(maker, &TextureMaker::FlipSticker);
  if (Button* b = maker->copyButton ? maker->copyButton->GetComponent<Button>() : nullptr)
    b->onClick.AddListener(maker, &TextureMaker::CopySticker);
  if (GameObject* o = strip->Find("Opacity"))
    if (auto* s = o->GetComponent<Slider>()) {
      maker->opacitySlider = s;
      s->onValueChanged.AddListener(maker, [](TextureMaker* t, float) { t->EditOpacitySticker(); });
    }
  maker->isTargetSticker(false);
}

}  // namespace

void BuildSaveWindows(GameObject* win, const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  if (!win || !maker) return;
  // The result window: child 0 the saved picture, child 1 the notice that the gallery refused
  // (cards without the soft shadow, whose extra sibling would move them; the dim sets them off).
  Image* dim = MakeImage("SavedWindow", win, Place::Stretch(), nullptr, Look::Dim);
  GameObject* saved = dim->gameObject();
  AddWindowAnimator(saved);
  const float cw = std::min(860.0f, m.referenceResolution.x - 2 * m.margin);
  const float button = m.bodyFont * 3;
  auto close = [maker](Button* b) { b->onClick.AddListener(maker, &TextureMaker::CloseSaveWindow); };

  // The picture keeps the template's proportions (a T-shirt's square picture is letterboxed).
  const float pw = cw - 2 * 48, ph = pw * 559.0f / 585.0f;
  const float sh = 48 + ph + 40 + m.titleFont * 1.4f + 16 + m.captionFont * 2.8f + 40 + button + 48;
  GameObject* success = MakeCard("Success", saved, Place::Centre({0, 0}, {cw, sh}), Look::Background, Look::CardRadius)
                            ->gameObject();
  GameObject* frame = MakeCard("Preview Frame", success, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -48}, {pw, ph}}, Look::Surface,
                               Look::CardRadius)
                          ->gameObject();
  Image* preview = MakeImage("Preview", frame, Place::Stretch(16), nullptr, {1, 1, 1, 1});
  preview->preserveAspect = true;
  preview->raycastTarget = false;
  float y = -(48 + ph + 40);
  MakeText("Title", success, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 80, m.titleFont * 1.4f}}, "Saved to your gallery",
           "Сохранено в галерею", m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
  y -= m.titleFont * 1.4f + 16;
  MakeText("Body", success, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 120, m.captionFont * 2.8f}},
           "Upload it to Roblox as your clothing's template", "Загрузите его в Roblox как шаблон одежды", m.captionFont, loc,
           Look::Grey);
  close(MakePillButton("button: Done", success, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 48}, {cw - 160, button}}, "Done",
                       "Готово", m.bodyFont, loc, true));
  success->SetActive(false);

  const float fh = 48 + 140 + 32 + m.titleFont * 1.4f + 16 + m.bodyFont * 3.6f + 40 + button + 20 + button + 40;
  GameObject* failure = MakeCard("Failure", saved, Place::Centre({0, 0}, {cw, fh}), Look::Background, Look::CardRadius)
                            ->gameObject();
  Image* badge = MakeImage("Badge", failure, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -48}, {140, 140}}, UiArt::Circle(140),
                           Look::Danger);
  badge->raycastTarget = false;
  MakeText("Mark", badge->gameObject(), Place::Stretch(), "!", 96, Look::Background, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  y = -(48 + 140 + 32);
  MakeText("Title", failure, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 80, m.titleFont * 1.4f}},
           "Couldn't save to the gallery", "Не удалось сохранить в галерею", m.titleFont, loc, Look::Ink,
           TextAnchor::MiddleCenter, true);
  y -= m.titleFont * 1.4f + 16;
  MakeText("Body", failure, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 120, m.bodyFont * 3.6f}},
           "Allow Tailor to add photos in the settings, then save again",
           "Разрешите Tailor добавлять фото в настройках и сохраните снова", m.bodyFont, loc, Look::Grey);
  MakePillButton("button: Open settings", failure,
                 {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40 + button + 20}, {cw - 160, button}}, "Open settings",
                 "Открыть настройки", m.bodyFont, loc, true)
      ->onClick.AddListener(maker, &TextureMaker::OpenSettingsDevices);
  close(MakePillButton("button: Close", failure, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {cw - 160, button}},
                       "Close", "Закрыть", m.bodyFont, loc, false));
  failure->SetActive(false);
  saved->SetActive(false);
  maker->savedWindow = saved;

  // While a save runs: takes every tap (the build's own wait overlay dims the screen meanwhile).
  Image* wait = MakeImage("SaveWaitPanel", win, Place::Stretch(), nullptr, {0, 0, 0, 0});
  wait->gameObject()->SetActive(false);
  maker->waitPanel = wait->gameObject();
}

void BuildEditorAvatar(GameObject* win, const LayoutMetrics& m, Manager* manager, EditSession* session, TextureMaker* maker) {
  GameObject* area = win ? win->Find("AvatarArea") : nullptr;
  if (!area || !manager || !session || !maker) return;

  // The renders: what the screen shows of the current view (torso, arms, legs), the side renders
  // the texture build reads, and the belts alone by part.
  std::array<std::shared_ptr<RenderTarget>, 3> shown;
  for (auto& t : shown) t = std::make_shared<RenderTarget>(kTarget, kTarget);
  maker->rTexture.clear();
  for (int i = 0; i < 3; ++i) maker->rTexture.push_back(std::make_shared<RenderTarget>(kTarget, kTarget));
  maker->rTextureOnlyBelts.clear();
  for (int i = 0; i < 5; ++i) maker->rTextureOnlyBelts.push_back(std::make_shared<RenderTarget>(kTarget, kTarget));

  // The views live off the canvas: only their cameras draw them. They are there while the
  // editor is (so every view's paint settles, shown or not) and cost nothing while it is closed.
  GameObject* views = GameObject::Create("Avatar Views");
  views->SetActive(win->activeInHierarchy());
  win->AddComponent<ActiveLink>()->target = views;
  struct {
    const char* name;
    TextureMaker::CharOptions* options;
    std::vector<Ref<GameObject>>* extra;
    std::vector<Ref<GameObject>>* stickers;
    std::vector<Ref<GameObject>>* belts;
    std::vector<Ref<Image>>* pivots;
  } kViews[3] = {
      {"Front", &maker->charOptionsFront, &session->RawImgAdditionalTexFront, &maker->stickerObjectInRenderTextureFront,
       &maker->stickerObjectInRenderTextureFrontBelts, &session->pivotRenderTextureFront},
      {"Back", &maker->charOptionsBack, &session->RawImgAdditionalTexBack, &maker->stickerObjectInRenderTextureBack,
       &maker->stickerObjectInRenderTextureBackBelts, &session->pivotRenderTextureBack},
      {"Side", &maker->charOptionsSide, &session->RawImgAdditionalTexSide, &maker->stickerObjectInRenderTextureSide,
       &maker->stickerObjectInRenderTextureSideBelts, nullptr},
  };
  for (int i = 0; i < 3; ++i) {
    auto& k = kViews[i];
    *k.options = {};
    k.extra->clear();
    k.stickers->clear();
    k.belts->clear();
    GameObject* view = MakeRect(k.name, views, Place::Centre({0, 0}, {kStage, kStage}));
    ViewParts v{k.options, k.extra, k.stickers, k.belts};
    BuildStages(v, view);
    if (i == 0) BuildTops(*k.options, view);
    BuildCameras(v, view, shown, maker, i == 2);
    if (k.pivots) *k.pivots = {v.armsBase, v.legsBase};
  }

  // The figure on screen, in figure units, scaled as a whole to the area.
  // The sticker tools' strip (a tab row high) sits over the area's bottom while it is open, so
  // the figure keeps clear of it.
  const float strip = m.tabRowHeight;
  MakeCard("Stage", area, Inset(m.margin, m.margin, 24, 24 + strip), Look::Background, Look::CardRadius, true)->raycastTarget =
      false;
  const float torso = kStage * kUnit, limbW = kLimb * kUnit, limbH = kStage * kUnit;
  const float pad = 30;
  const Vector2 figureSize{2 * (limbW + kGap) + torso + 2 * pad, pad + kHead + 12 + torso + 6 + limbH + pad};
  const float top = m.topBarHeight, bottom = m.toolMenuHeight + m.panelHeight + strip;
  const float areaH = m.referenceResolution.y - top - bottom - 48, areaW = m.referenceResolution.x - 2 * m.margin;
  const float u = std::min({areaH / figureSize.y, areaW / figureSize.x, 1.15f});
  GameObject* figure = MakeRect("Figure", area, Place::Centre({0, strip / 2}, figureSize));
  figure->transform()->SetLocalScale({u, u, 1});

  auto at = [&](float x, float y, Vector2 size) {
    return Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -y}, size};
  };
  const float torsoTop = pad + kHead + 12, legsTop = torsoTop + torso + 6;
  const float armX = torso / 2 + kGap + limbW / 2;

  // Head with the face (front only), drawn as part of the figure.
  Image* head = MakeCard("Head", figure, at(0, pad, {kHead, kHead}), kFabric, 40);
  head->raycastTarget = false;
  MakeImage("Hair", head->gameObject(), Place::Stretch(3), UiArt::AvatarHair(256), {1, 1, 1, 1})->raycastTarget = false;
  MakeImage("Head Outline", head->gameObject(), Fill(), UiArt::Frame(40, 6), Look::Grey, true)->raycastTarget = false;
  Image* face = MakeImage("Face", head->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -14}, {-60, -60}},
                          UiArt::AvatarFace(256), {1, 1, 1, 1});
  face->raycastTarget = false;
  maker->faceImage = face->gameObject();

  Slot torsoSlot = MakeSlot("Torso", figure, at(0, torsoTop, {torso, torso}), shown[0], 0);
  Slot armL = MakeSlot("Arm L", figure, at(-armX, torsoTop, {limbW, limbH}), shown[1], -1);
  Slot armR = MakeSlot("Arm R", figure, at(armX, torsoTop, {limbW, limbH}), shown[1], 1);
  Slot legL = MakeSlot("Leg L", figure, at(-limbW / 2 - 3, legsTop, {limbW, limbH}), shown[2], -1);
  Slot legR = MakeSlot("Leg R", figure, at(limbW / 2 + 3, legsTop, {limbW, limbH}), shown[2], 1);
  // The torso is drawn over the arms' and legs' edges.
  torsoSlot.go->SetSiblingIndex(figure->childCount() - 1);

  LoadShadowEffect& shading = session->ShadowEffectManager;
  shading.tMaker = maker;
  shading.AllParts = {torsoSlot.image, armL.image, armR.image, legL.image, legR.image};
  session->borderPartsCharater = {torsoSlot.outline->gameObject(), armL.outline->gameObject(),
                                  armR.outline->gameObject(), legL.outline->gameObject(), legR.outline->gameObject()};
  session->bodyPreviewMask = torsoSlot.overlay;
  session->handsPreviewMask = {armL.overlay, armR.overlay};
  session->legsPreviewMask = {legL.overlay, legR.overlay};

  // The wrapper layer over the torso's picture and overlay, under its outline.
  GameObject* wrapper = MakeRect("Wrapper", torsoSlot.go, Fill());
  wrapper->SetSiblingIndex(torsoSlot.outline->gameObject()->GetSiblingIndex());
  RawImage* wrapperImage = UiKit::AddRawImage(wrapper, nullptr, {1, 1, 1, 0});
  wrapperImage->raycastTarget = false;
  maker->WrapperImages = wrapperImage;

  // Tap areas, over the pictures: the torso's two halves, then each limb's group.
  session->bodyTriggers = {
      TapArea("body top", torsoSlot.go, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kStage / 2 * kUnit}}, maker,
              torsoSlot.go, 0)
          ->gameObject(),
      TapArea("body bottom", torsoSlot.go, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kStage / 2 * kUnit}}, maker,
              torsoSlot.go, 0)
          ->gameObject()};
  session->handleFromBodyTriggersHands.clear();
  session->handleFromBodyTriggersLegs.clear();
  session->handTriggers.clear();
  session->legTriggers.clear();
  const Vector2 limbSize{limbW, limbH};
  for (int side = 0; side < 2; ++side) {
    const std::string word = side == 0 ? "left" : "right";
    GameObject* arm = (side == 0 ? armL : armR).go;
    GameObject* hands = LimbTapGroup("Hand Taps", arm, limbSize);
    session->handleFromBodyTriggersHands.emplace_back(hands);
    session->handTriggers.emplace_back(TapArea("hand " + word + " 2", hands, Fill(), maker, arm, 1 + side));
    GameObject* leg = (side == 0 ? legL : legR).go;
    GameObject* legs = LimbTapGroup("Leg Taps", leg, limbSize);
    session->handleFromBodyTriggersLegs.emplace_back(legs);
    for (int k = 0; k < 3; ++k)
      session->legTriggers.emplace_back(TapArea("leg " + word + " " + std::to_string(k + 1), legs,
                                                Band(kSegment[k][0], kSegment[k][1]), maker, leg, 3 + side));
  }

  // Sticker parents, per part, over the tap areas: stickers take their own taps.
  session->stickerParents.clear();
  for (const Slot* s : {&torsoSlot, &armL, &armR, &legL, &legR})
    session->stickerParents.emplace_back(MakeRect("Stickers", s->go, Fill()));

  BuildStickerTemplate(figure, {0, figureSize.y / 2 - torsoTop - torso / 2}, maker, session);
  BindStickerTools(win, maker);

  // The turn shown while the view flips: the toggle's sign over the figure, turning.
  Image* turn = MakeImage("Turning", figure, Place::Centre({0, 0}, {220, 220}), UiArt::Circle(220), Look::Background);
  turn->raycastTarget = false;
  MakeImage("Ring", turn->gameObject(), Fill(), UiArt::Ring(220, 6), Look::Accent)->raycastTarget = false;
  MakeImage("Icon", turn->gameObject(), Place::Stretch(44), UiArt::IconSprite(Icon::Turn, 128), Look::Accent)
      ->raycastTarget = false;
  auto* spin = turn->gameObject()->AddComponent<Animator>();
  AnimState flip{"turn", 0.375f, true, Easing::EaseInOut, {{AnimProperty::Scale, {1, 1}, {0.2f, 1}}}};
  flip.pingPong = true;
  spin->AddState(flip);
  spin->defaultState = "turn";
  turn->gameObject()->SetActive(false);
  maker->rotateCharAnim = turn->gameObject();

  // What the 3D avatar wears until a build, and its surfaces.
  auto plain = Texture::CreateUninitialized(4, 4);
  std::fill(plain->Data(), plain->Data() + 16, kFabric.ToColor32());
  plain->Apply();
  maker->clearTexture = plain;
  // The template's background between its faces: clear, so an exported template shows only
  // its faces.
  maker->mocapTexture = ClearPicture(585, 559);
  // The 3D avatars wear these very materials, so that a build shows on them.
  const AvatarMaterials avatar = AvatarModels::CreateMaterials();
  maker->MaterialBody = avatar.body;
  maker->MaterialHands = avatar.hands;
  maker->MaterialLegs = avatar.legs;
  // As after a session: the parts a build leaves alone look the same in the first preview as in
  // any later one.
  maker->ClearMeshIntoTexure();

  BuildTopBarControls(win, manager, session, maker);
}

}  // namespace tailor
