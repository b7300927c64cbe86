#include "Scenes/CropWindow.h"

#include <algorithm>
#include <string>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

constexpr Color kShade{0, 0, 0, 0.55f};     // the picture outside the frame
constexpr Color kGuide{1, 1, 1, 0.45f};     // the thirds inside the frame
constexpr float kHandle = 96;               // a corner's touch area
constexpr float kBracket = 52, kLine = 10;  // a corner's visible bracket

// Press and release of `go` call `member` with true and false.
void BindPress(GameObject* go, Cut_Manager* cut, void (Cut_Manager::*member)(bool)) {
  auto* t = go->AddComponent<EventTrigger>();
  t->Get(EventTriggerType::PointerDown).AddListener(cut, [member](Cut_Manager* c, PointerEventData&) { (c->*member)(true); });
  t->Get(EventTriggerType::PointerUp).AddListener(cut, [member](Cut_Manager* c, PointerEventData&) { (c->*member)(false); });
}

// Corner `i` (0 lower left, 1 upper left, 2 upper right, 3 lower right): a touch area centred
// on the frame's corner with a white bracket along the frame's two edges there.
GameObject* MakeCorner(GameObject* frame, int i) {
  const Vector2 corner{i >= 2 ? 1.0f : 0.0f, i == 1 || i == 2 ? 1.0f : 0.0f};
  GameObject* handle = MakeRect("Corner " + std::to_string(i), frame, Place::At(corner, {0, 0}, {kHandle, kHandle}));
  CatchArea(handle);
  // The bracket's arms start at the corner (the handle's centre) and point into the frame.
  const Vector2 in{corner.x == 0 ? 1.0f : -1.0f, corner.y == 0 ? 1.0f : -1.0f};
  const Vector2 pivot{corner.x, corner.y};
  const Vector2 at{-in.x * kLine / 2, -in.y * kLine / 2};
  MakeImage("Across", handle, {{0.5f, 0.5f}, {0.5f, 0.5f}, pivot, at, {kBracket, kLine}}, nullptr, Look::Accent)
      ->raycastTarget = false;
  MakeImage("Along", handle, {{0.5f, 0.5f}, {0.5f, 0.5f}, pivot, at, {kLine, kBracket}}, nullptr, Look::Accent)
      ->raycastTarget = false;
  return handle;
}

}  // namespace

GameObject* BuildCropWindow(GameObject* editorWindow, const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  if (!editorWindow) return nullptr;
  // A full window: it takes every tap, so nothing of the editor under it can change meanwhile.
  GameObject* win = MakeImage("CropWindow", editorWindow, Place::Stretch(), nullptr, Look::Background)->gameObject();
  AddWindowAnimator(win);
  auto* cut = win->AddComponent<Cut_Manager>();

  const float titleH = m.titleFont * 1.6f, captionH = m.captionFont * 1.6f;
  const float buttonH = m.bodyFont * 3, bottom = 2 * m.margin + buttonH;
  const float top = m.margin + titleH + captionH + 16;
  MakeText("Title", win, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -m.margin}, {-2 * m.margin, titleH}}, "Frame your picture",
           "Выделите часть картинки", m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Hint", win, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(m.margin + titleH)}, {-2 * m.margin, captionH}},
           "Drag the frame to move it, pull a corner to resize it",
           "Перетащите рамку или потяните за угол, чтобы изменить размер", m.captionFont, loc, Look::Grey);

  // The panel sits centred in the room between the texts and the buttons.
  const float panelY = (bottom - top) / 2;
  Image* panelImage =
      MakeImage("Picture Panel", win, Place::Centre({0, panelY}, {kCropPanelWidth, kCropPanelHeight}), nullptr, Look::Surface);
  panelImage->raycastTarget = false;
  GameObject* panel = panelImage->gameObject();
  // The picture, dimmed; the mask shows it again undimmed inside the frame.
  GameObject* picture = MakeRect("Picture", panel, Place::Centre({0, 0}, {kCropPanelWidth, kCropPanelHeight}));
  RawImage* shown = UiKit::AddRawImage(picture, nullptr);
  shown->raycastTarget = false;
  MakeImage("Shade", picture, Place::Stretch(), nullptr, kShade)->raycastTarget = false;

  const Vector2 frameSize{600, 600};
  GameObject* mask = MakeRect("Mask", panel, Place::Centre({0, 0}, frameSize));
  mask->AddComponent<RectMask>();
  GameObject* inside = MakeRect("Picture", mask, Place::Centre({0, 0}, {kCropPanelWidth, kCropPanelHeight}));
  RawImage* insideImage = UiKit::AddRawImage(inside, nullptr);
  insideImage->raycastTarget = false;

  // The frame: its body moves it (a clear touch area), the outline and the thirds show it, and
  // the corners resize it. The accent outline reads on the dimmed picture and on the panel's
  // light grey beside a picture that does not fill it.
  GameObject* frame = MakeRect("Frame", panel, Place::Centre({0, 0}, frameSize));
  CatchArea(frame);
  MakeImage("Outline", frame, Place::Stretch(), UiArt::Frame(0, 4), Look::Accent, true)->raycastTarget = false;
  for (float f : {1.0f / 3, 2.0f / 3}) {
    MakeImage("Guide", frame, {{f, 0}, {f, 1}, {0.5f, 0.5f}, {0, 0}, {2, 0}}, nullptr, kGuide)->raycastTarget = false;
    MakeImage("Guide", frame, {{0, f}, {1, f}, {0.5f, 0.5f}, {0, 0}, {0, 2}}, nullptr, kGuide)->raycastTarget = false;
  }
  BindPress(frame, cut, &Cut_Manager::PushBorder);
  for (int i = 0; i < 4; ++i) BindPress(MakeCorner(frame, i), cut, &Cut_Manager::PushScaleBorder);

  const float bw = (kCropPanelWidth - m.margin) / 2;
  const float bx = (bw + m.margin) / 2;
  MakePillButton("button: Use whole picture", win, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-bx, m.margin}, {bw, buttonH}},
                 "Use whole picture", "Вся картинка", m.bodyFont, loc, false)
      ->onClick.AddListener(cut, &Cut_Manager::UseWholePicture);
  MakePillButton("button: Done", win, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {bx, m.margin}, {bw, buttonH}}, "Done",
                 "Готово", m.bodyFont, loc, true)
      ->onClick.AddListener(cut, &Cut_Manager::Done);

  cut->maskTransform = mask->transform();
  cut->borderTransform = frame->transform();
  cut->imagePanel = panel->rectTransform();
  cut->pictureImage = shown;
  cut->maskPicture = insideImage;
  win->SetActive(false);

  if (maker) {
    // The session hosts the window's hiding; the painter's messages answer a frame off the picture.
    cut->session = maker->session;
    cut->messages = maker->messages;
    Ref<Cut_Manager> ref(cut);
    maker->onPictureSticker = [ref](GameObject* sticker, const TexturePtr& picture) {
      if (Cut_Manager* c = ref.Get()) c->Open(sticker, picture);
    };
  }
  return win;
}

}  // namespace tailor
