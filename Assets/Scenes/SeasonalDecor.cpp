#include "Scenes/SeasonalDecor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Main/Snowfall.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {
constexpr double kPi = 3.14159265358979;

// A six-armed snowflake in white lines on a transparent square (tinted by its image).
SpritePtr Snowflake(int size) {
  static SpritePtr cached[2];
  SpritePtr& c = cached[size > 64 ? 1 : 0];
  if (c) return c;
  auto tex = UiKit::Paint(size, size, [size](cairo_t* cr) {
    cairo_scale(cr, size / 100.0, size / 100.0);
    cairo_translate(cr, 50, 50);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    for (int i = 0; i < 6; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, i * kPi / 3);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 0, -40);
      cairo_move_to(cr, 0, -24);
      cairo_line_to(cr, -11, -34);
      cairo_move_to(cr, 0, -24);
      cairo_line_to(cr, 11, -34);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  });
  return c = Sprite::Create(tex, 100);
}

// A holiday hat, in its own colours: a red cone bent to one side, a white brim and pompom.
SpritePtr Hat(int size) {
  static SpritePtr cached;
  if (cached) return cached;
  auto tex = UiKit::Paint(size, size, [size](cairo_t* cr) {
    cairo_scale(cr, size / 100.0, size / 100.0);
    cairo_move_to(cr, 14, 74);
    cairo_curve_to(cr, 22, 40, 44, 14, 78, 18);
    cairo_curve_to(cr, 70, 30, 72, 52, 86, 74);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.86, 0.2, 0.24);
    cairo_fill(cr);
    UiKit::RoundedPath(cr, 8, 66, 84, 22, 11);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, 80, 18, 11, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_stroke(cr);
  });
  return cached = Sprite::Create(tex, 100);
}

// A garland across `w` x `h` pixels: a cord sagging between a few points, with bulbs hanging
// from it in the accent colour, gold, red and green.
SpritePtr Garland(int w, int h) {
  auto tex = UiKit::Paint(w, h, [w, h](cairo_t* cr) {
    const int spans = 4;
    const double sag = h * 0.38, top = 4;
    auto cordY = [&](double x) {
      const double t = std::fmod(x / w * spans, 1.0);
      return top + sag * 4 * t * (1 - t);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, cordY(0));
    for (int x = 2; x <= w; x += 2) cairo_line_to(cr, x, cordY(x));
    cairo_set_source_rgb(cr, 0.2, 0.42, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const double colours[4][3] = {{0x56 / 255.0, 0x45 / 255.0, 0xEF / 255.0}, {0.96, 0.73, 0.2}, {0.86, 0.2, 0.24},
                                  {0.2, 0.62, 0.42}};
    const int bulbs = spans * 6;
    for (int i = 0; i < bulbs; ++i) {
      const double x = (i + 0.5) * w / bulbs;
      const double y = cordY(x);
      const double r = h * 0.16;
      cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
      cairo_rectangle(cr, x - r * 0.45, y, r * 0.9, r * 0.6);
      cairo_fill(cr);
      const double* c = colours[i % 4];
      cairo_arc(cr, x, y + r * 0.6 + r, r, 0, 2 * kPi);
      cairo_set_source_rgb(cr, c[0], c[1], c[2]);
      cairo_fill(cr);
      cairo_arc(cr, x - r * 0.35, y + r * 0.6 + r * 0.7, r * 0.3, 0, 2 * kPi);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
      cairo_fill(cr);
    }
  });
  return Sprite::Create(tex, 100);
}
}  // namespace

void BuildSeasonalDecor(GameObject* canvas, const LayoutMetrics& m, Localization* loc, Manager* manager) {
  XMas_Mode& mode = manager->XMasManager;

  // Snow behind the home window's content: it shows in the margins and gaps and never over a
  // control or a text.
  GameObject* home = canvas->Find("MainWindow");
  GameObject* snow = MakeRect("Snowfall", home ? home : canvas, Place::Stretch());
  snow->SetSiblingIndex(0);
  const Color flake{0.66f, 0.7f, 0.95f, 0.9f};
  const int count = 48;
  for (int i = 0; i < count; ++i) {
    const float size = 18.0f + static_cast<float>((i * 7) % 5) * 7.0f;
    MakeImage("Flake " + std::to_string(i), snow, Place::Centre({0, 0}, {size, size}), Snowflake(48), flake)
        ->raycastTarget = false;
  }
  snow->AddComponent<Snowfall>();
  snow->SetActive(false);
  mode.ParticleSnowfall.emplace_back(snow);

  // The garland hangs in the band between the pill row and the list, with the band as it
  // collapses.
  if (GameObject* band = canvas->Find("MainWindow/TabsBackdrop")) {
    const float h = m.headerGap + m.tabRowsGap;
    Image* g = MakeImage("Garland", band, Place{{0, 0}, {1, 0}, {0.5f, 1}, {0, m.headerGap}, {0, h}},
                         Garland(static_cast<int>(m.referenceResolution.x), static_cast<int>(h)), {1, 1, 1, 1});
    g->raycastTarget = false;
    g->gameObject()->SetActive(false);
    mode.ParticleSnowfall.emplace_back(g->gameObject());
  }

  // A hat on each clothing-kind icon, tipped over its top-left corner.
  if (GameObject* tabs = canvas->Find("MainWindow/TopTabs")) {
    for (int i = 0; i < tabs->childCount(); ++i) {
      GameObject* icon = tabs->GetChild(i)->Find("Icon");
      if (!icon) continue;
      Image* hat = MakeImage("Hat", icon, Place{{0, 1}, {0, 1}, {0.5f, 0.5f}, {10, -6}, {46, 46}}, Hat(96),
                             {1, 1, 1, 1});
      hat->raycastTarget = false;
      hat->rectTransform()->SetLocalEulerAngles({0, 0, 18});
      hat->gameObject()->SetActive(false);
      mode.Xmas_Hats.emplace_back(hat->gameObject());
    }
  }

  // The toggle, at the right of the Learn window's title row, as wide as its longer label.
  if (GameObject* learn = canvas->Find("ThirdWindow")) {
    const float h = m.captionFont * 2.6f, icon = h * 0.62f, pad = h * 0.28f;
    Image* pill = MakeCard("button: Holiday mode", learn,
                           Place{{1, 1}, {1, 1}, {1, 0.5f}, {-m.margin, -m.margin - m.topBarHeight * 0.35f}, {h, h}},
                           Look::Surface, h / 2);
    pill->gameObject()->AddComponent<Button>()->onClick.AddListener(manager, &Manager::XMas_Handler);
    Image* mark = MakeImage("Icon", pill->gameObject(), Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {pad, 0}, {icon, icon}},
                            Snowflake(96), Look::Grey);
    mark->raycastTarget = false;
    const float textLeft = pad + icon + 12;
    Text* label = MakeText("Text", pill->gameObject(), Place{{0, 0}, {1, 1}, {0, 0.5f}, {textLeft, 0}, {-textLeft, 0}},
                           "Holiday mode", "Праздник", m.captionFont, loc, Look::Ink, TextAnchor::MiddleLeft);
    const TextStyle style = label->Style();
    const float labelW = std::max(TextRenderer::Measure("Holiday mode", style, 0).x,
                                  TextRenderer::Measure("Праздник", style, 0).x);
    pill->rectTransform()->SetSizeDelta({textLeft + labelW + h * 0.5f, h});
    mode.toggleMark = mark;
    mode.toggleOn = Look::Accent;
    mode.toggleOff = Look::Grey;
  }
}

}  // namespace tailor
