/*
 * Builds the 3D view in one pass. The screen is split into a top bar, a picture and a model row;
 * the avatar stage is made to the picture's size, and its render target is shown by a RawImage
 * over a backdrop. The Viewer3d_Manager gets the stage's models and the cards' objects in order,
 * and the cards and the light switch call it. LightLook sits on the stage camera and shares the
 * backdrop's animator with the manager. The caller gets the canvas, manager, stage and fade in one
 * struct.
 */
#include "Scenes/ViewerCanvas.h"

#include <algorithm>
#include <string>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Viewer/LightLook.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/graphics/Camera3D.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

struct ModelLabel {
  const char* en;
  const char* ru;
};
// One entry per model, in the order of the stage's models. If kModelCount grows, the added entries
// hold null strings until labels are written for them.
const ModelLabel kModelLabels[AvatarModels::kModelCount] = {
    {"Classic", "Классика"}, {"Casual", "Обычный"}, {"Sport", "Спорт"}};

}  // namespace

ViewerCanvas Build3DViewCanvas(const LayoutMetrics& m, const AvatarMaterials& materials, Localization* loc,
                               GameObject* host) {
  ViewerCanvas v;
  const float w = m.referenceResolution.x, h = m.referenceResolution.y;
  // The row is at least 240 high: a tool menu of 120 gives 192 and is raised to 240, while one of
  // 200 gives 320.
  const float top = m.topBarHeight, rowHeight = std::max(m.toolMenuHeight * 1.6f, 240.0f);
  // The picture: the width of the screen and at most 10:9, so a phone draws 1080 x 1200.
  const float viewH = std::min(h - top - rowHeight, w * 10 / 9);
  v.stage = AvatarStage::Build(materials, static_cast<int>(w), static_cast<int>(viewH));
  v.stage.SetPitch(8);  // a little from above, so the shoulders and the head show their tops

  v.canvas = GameObject::Create("3DViewCanvas");
  v.canvas->AddComponent<Canvas>()->referenceResolution = m.referenceResolution;
  // Starts in the camera's own background colour, so the edges of the rendered picture do not show
  // against it.
  Image* backdrop = MakeImage("Backdrop", v.canvas, Place::Stretch(), nullptr, v.stage.camera->backgroundColor);
  auto* lighting = backdrop->gameObject()->AddComponent<Animator>();
  lighting->SetBool("dark", false);
  // Half of the unused height goes above the picture, which centres it between bar and row. With h
  // = 2340, top = 200, a row of 300 and w = 1080, the picture is 1200 high, 640 is left over, and
  // its top lies 520 below the screen's.
  RawImage* view = MakeRect("Avatar View", v.canvas,
                            {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -(top + (h - top - rowHeight - viewH) / 2)}, {w, viewH}})
                       ->AddComponent<RawImage>();
  view->renderTexture = v.stage.target;
  view->raycastTarget = false;

  GameObject* owner = host ? host : v.canvas;
  v.viewer = owner->AddComponent<Viewer3d_Manager>();
  // The order is kept, since the cards below pass their index to the manager.
  for (GameObject* model : v.stage.models) v.viewer->models.push_back(model);
  v.viewer->anim = lighting;
  auto* look = v.stage.camera->gameObject()->AddComponent<LightLook>();
  look->anim = lighting;
  look->camera = v.stage.camera;
  look->backdrop = backdrop;

  // Top bar: Back on the left, the title, the light switch on the right.
  GameObject* bar = MakeRect("TopBar", v.canvas, Place::Top(top));
  const float icon = top * 0.42f;
  // x is measured from the anchored edge to the button's centre. The box is 1.8 icons wide, so an
  // offset of margin + 0.9 icons puts its outer side exactly on the margin. The inset of 0.4 on
  // each side leaves the drawing one icon wide.
  auto iconButton = [&](const std::string& name, Icon ic, float x, float anchorX) {
    GameObject* b = MakeRect(name, bar, {{anchorX, 0.5f}, {anchorX, 0.5f}, {0.5f, 0.5f}, {x, 0}, {icon * 1.8f, icon * 1.8f}});
    MakeImage("Disc", b, Place::Stretch(), UiArt::Circle(160), {1, 1, 1, 0.85f});
    b->AddComponent<Button>();
    MakeImage("Icon", b, Place::Stretch(icon * 0.4f), UiArt::IconSprite(ic, 96), Look::Ink)->raycastTarget = false;
    return b;
  };
  iconButton("button: Back", Icon::Back, m.margin + icon * 0.9f, 0);
  Text* title = MakeText("Title", bar, {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {w * 0.5f, 0}}, "3D view", "3D-просмотр", m.tabFont,
           loc, Look::Ink, TextAnchor::MiddleCenter, true);
  look->texts.push_back(title);
  GameObject* lightButton = iconButton("button: Light", Icon::Star, -(m.margin + icon * 0.9f), 1);
  lightButton->GetComponent<Button>()->onClick.AddListener(v.viewer, &Viewer3d_Manager::SwitchLightMode);

  // The model selector row: a card per model, its first child the "selected" ring.
  GameObject* row = MakeRect("Models", v.canvas, Place::Bottom(rowHeight));
  // The card must fit both the row's height and its share of the width. With w = 1080, a margin of
  // 40, three models and a row of 300, the limits are 186 and about 309, so 186 wins.
  const float card = std::min(rowHeight * 0.62f, (w - 2 * m.margin) / AvatarModels::kModelCount - 24);
  const float step = card + 36;
  for (int i = 0; i < AvatarModels::kModelCount; ++i) {
    // Centres the row on the middle card: with three models and a step of 222, x is -222, 0 and
    // 222.
    const float x = (static_cast<float>(i) - (AvatarModels::kModelCount - 1) * 0.5f) * step;
    Image* b = MakeCard("button: Model " + std::to_string(i + 1), row, Place::At({0.5f, 0.55f}, {x, 0}, {card, card}),
                        {1, 1, 1, 0.9f}, card * 0.5f);
    // Made before the number and the label, because the selection finds it as child 0. The
    // negative inset lets it stand 8 outside the card.
    MakeImage("Selected", b->gameObject(), Place::Stretch(-8), UiArt::Ring(256, 10), Look::Accent)->raycastTarget = false;
    b->gameObject()->GetChild(0)->SetActive(i == 0);
    MakeText("Number", b->gameObject(), Place::Stretch(), std::to_string(i + 1), card * 0.38f, Look::Ink,
             TextAnchor::MiddleCenter, true)
        ->raycastTarget = false;
    Text* label = MakeText("Label", b->gameObject(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -12}, {step, m.captionFont * 1.4f}},
                           kModelLabels[i].en, kModelLabels[i].ru, m.captionFont, loc, Look::Ink);
    label->raycastTarget = false;
    look->texts.push_back(label);
    auto* button = b->gameObject()->AddComponent<Button>();
    // The index is copied into the listener, so each card keeps its own after the loop has moved
    // on.
    button->onClick.AddListener(v.viewer, [i](Viewer3d_Manager* mgr) { mgr->ButtonSwither(i); });
    v.viewer->buttons.push_back(b->gameObject());
  }
  // The fade over the whole view, shown while the view is; "close" darkens it on the way out.
  v.fade = MakeFadePanel("BlackPanel", v.canvas)->GetComponent<Animator>();
  v.fade->gameObject()->SetActive(false);
  return v;
}

}  // namespace tailor
