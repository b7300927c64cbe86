/*
 * Adds two controls to an editor window that is already built: a pill in the sticker panel's tab
 * row that starts a picture pick, and a hidden notice about denied gallery access. The pill is
 * looked up into place by object path, so the sticker panel must exist before the call. Taps go
 * straight to the TextureMaker. The pill is handed to the sticker panel's view manager and the
 * notice to the TextureMaker, and both are painted with the same icon.
 */
#include "Scenes/EditorPicture.h"

#include <cairo.h>

#include <algorithm>
#include <string>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

// A picture: a framed landscape with a sun, drawn white to be tinted like the other icons.
SpritePtr PictureIcon(int size) {
  // All coordinates are fractions of the size, so the drawing scales whole. The frame runs from
  // 0.1 to 0.9 across and its 0.08 stroke reaches 0.06 to 0.94, which stays inside the texture.
  const double s = size;
  auto tex = UiKit::Paint(size, size, [s](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, s * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    UiKit::RoundedPath(cr, s * 0.1, s * 0.16, s * 0.8, s * 0.68, s * 0.12);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.18, s * 0.74);
    cairo_line_to(cr, s * 0.4, s * 0.5);
    cairo_line_to(cr, s * 0.56, s * 0.64);
    cairo_line_to(cr, s * 0.66, s * 0.56);
    cairo_line_to(cr, s * 0.82, s * 0.72);
    cairo_stroke(cr);
    // The stroke above has cleared the path, so no line joins the ridge to the sun.
    cairo_arc(cr, s * 0.66, s * 0.36, s * 0.07, 0, 6.2832);
    cairo_fill(cr);
  });
  return Sprite::Create(tex);
}

// At the right end of the sticker panel's tab row: an outlined pill with the picture icon.
void BuildMyPictureButton(GameObject* win, const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  // Without the tab row only the pill is skipped; the notice is still built.
  GameObject* tabs = win->Find("ContentPanels/Tool Stickers/Sticker Tabs");
  if (!tabs) return;
  const float h = m.tabRowHeight * 0.66f, iconSize = m.panelTabFont * 1.2f;
  const bool russian = loc && DeviceInfo::IsRussian();
  // The width of 100 is provisional until the label is measured. The pivot is on the right edge,
  // so the final width grows leftwards and the margin stays.
  Image* pill = MakeImage("button: My picture", tabs, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-m.margin, 0}, {100, h}},
                          UiArt::Frame(h * 0.5f, 4), Look::Accent, true);
  Text* label = MakeText("Text", pill->gameObject(), Place::Stretch(), "My picture", "Моя картинка",
                         m.panelTabFont * 0.85f, loc, Look::Accent, TextAnchor::MiddleRight, true);
  label->wrap = false;
  label->raycastTarget = false;
  // The same string goes in twice so that only the label in use counts, not the longer of the two
  // languages.
  const float textW = LabelWidth(label, russian ? "Моя картинка" : "My picture", russian ? "Моя картинка" : "My picture");
  const float padX = h * 0.45f, gap = m.panelTabFont * 0.35f;
  // With h 66, tab font 30 and text 200 wide: 29.7 + 36 + 10.5 + 200 + 29.7 = 305.9.
  const float w = padX + iconSize + gap + textW + padX;
  pill->rectTransform()->SetWidth(w);
  label->rectTransform()->SetAnchors({0, 0}, {1, 1});
  // In that example the label is 246.5 wide and right-aligned, so 46.5 stays free on its left: the
  // icon's 36 and the gap's 10.5.
  label->rectTransform()->SetSizeDelta({-2 * padX, 0});
  MakeImage("Icon", pill->gameObject(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {padX, 0}, {iconSize, iconSize}},
            PictureIcon(static_cast<int>(iconSize * 2)), Look::Accent)
      ->raycastTarget = false;
  pill->gameObject()->AddComponent<Button>()->onClick.AddListener(maker, [](TextureMaker* t) { t->PickOtherImage(1); });
  // The sticker view shows it; the belts view has no use for it.
  if (GameObject* panel = tabs->parent())
    if (auto* views = panel->GetComponent<StickersPanel_Manager>()) views->uploadStickerPanel = pill->gameObject();
}

// Over the editor while gallery access is denied: why, the way to the settings, and Close.
void BuildPermissionNotice(GameObject* win, const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  GameObject* notice = MakeImage("PermissionNotice", win, Place::Stretch(), nullptr, Look::Dim)->gameObject();
  AddWindowAnimator(notice);
  // At most 860 wide, less on a narrow layout: a width of 800 with margins of 40 gives 720.
  const float cw = std::min(860.0f, m.referenceResolution.x - 2 * m.margin);
  const float button = m.bodyFont * 3;
  // Adds up the card from top to bottom, ending with the two buttons and their gaps. The same
  // numbers place the parts below, so a change here must be made there too. With title font 50 and
  // body font 36 it comes to 794.8.
  const float ch = 48 + 140 + 32 + m.titleFont * 1.4f + 16 + m.bodyFont * 4.8f + 40 + button + 20 + button + 40;
  GameObject* card = MakeCard("Card", notice, Place::Centre({0, 0}, {cw, ch}), Look::Background, Look::CardRadius)
                         ->gameObject();
  Image* badge = MakeImage("Badge", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -48}, {140, 140}}, UiArt::Circle(140),
                           Look::Accent);
  badge->raycastTarget = false;
  MakeImage("Icon", badge->gameObject(), Place::Stretch(30), PictureIcon(160), Look::Background)->raycastTarget = false;
  // Offset from the card's top edge, negative downwards, starting below the badge and its gap.
  float y = -(48 + 140 + 32);
  MakeText("Title", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 80, m.titleFont * 1.4f}},
           "No access to pictures", "Нет доступа к фото", m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter,
           true);
  y -= m.titleFont * 1.4f + 16;
  MakeText("Body", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {cw - 120, m.bodyFont * 4.8f}},
           "Tailor needs to read your photos to use one as a paint or a sticker. Allow it in the settings, then try again.",
           "Tailor нужен доступ к фото, чтобы сделать из них краску или стикер. Разрешите его в настройках и попробуйте снова.",
           m.bodyFont, loc, Look::Grey);
  // Both buttons are placed from the card's bottom edge, this one above Close by a button's height
  // plus 20.
  MakePillButton("button: Open settings", card,
                 {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40 + button + 20}, {cw - 160, button}}, "Open settings",
                 "Открыть настройки", m.bodyFont, loc, true)
      ->onClick.AddListener(maker, &TextureMaker::OpenPictureSettings);
  MakePillButton("button: Close", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {cw - 160, button}}, "Close",
                 "Закрыть", m.bodyFont, loc, false)
      ->onClick.AddListener(maker, &TextureMaker::ClosePermissionNotice);
  notice->SetActive(false);
  maker->notificationPermission = notice;
}

}  // namespace

void BuildPictureControls(GameObject* win, const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  if (!win || !maker) return;
  BuildMyPictureButton(win, m, loc, maker);
  BuildPermissionNotice(win, m, loc, maker);
}

}  // namespace tailor
