/*
 * Puts together the ad objects of the main scene at start-up and the hidden shells that an ad is
 * later shown in. BuildAds registers the config defaults, builds the big panel, then creates the
 * runner that keeps a pointer to that panel and is itself handed on to the main object's
 * components. MakeNativeAdCell builds a separate, smaller shell for a grid. Both shells are laid
 * out by child index with empty texts and blank images, so the order in which children are made is
 * part of their contract.
 */
#include "Scenes/AdsScene.h"

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Ads/GDRP_Request.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Ads/Push_Manager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

constexpr Color kPlaceholder{0.91f, 0.91f, 0.92f, 1};

// Taps pass through the image to whatever lies behind it.
RawImage* MakeRawImage(const std::string& name, GameObject* parent, const Place& p, Color color) {
  GameObject* go = MakeRect(name, parent, p);
  auto* img = go->AddComponent<RawImage>();
  img->color = color;
  img->raycastTarget = false;
  return img;
}

GameObject* BuildBigNativePanel(GameObject* parent, const LayoutMetrics& m, Localization* loc) {
  const float h = m.nativePanelHeight;
  const float w = m.referenceResolution.x;
  // Centred vertically, so 22 units stay free above and below: a 300 high panel gets a 256 icon.
  const float icon = h - 44;
  const float ctaW = m.nativeCtaWidth, ctaH = m.nativeCtaHeight;
  const float textX = m.margin + icon + 26;
  // The text column stops 24 units short of the button.
  const float textW = w - textX - ctaW - m.margin - 24;

  // A full-width band resting on the bottom menu's top edge: no cell shows between them.
  Place p{{0, 0}, {1, 0}, {0.5f, 0}, {0, m.bottomMenuHeight}, {0, h}};
  Image* card = MakeImage("BigNativeAd", parent, p, nullptr, Look::Surface);
  GameObject* panel = card->gameObject();
  // Children by index: icon, headline, body, AdChoices, call-to-action button (text inside).
  MakeRawImage("Icon", panel, Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {m.margin, 0}, {icon, icon}}, kPlaceholder);
  // The headline starts 30 below the top. The body follows 1.6 body fonts further down and its
  // height ends it 30 above the panel's bottom.
  MakeText("Headline", panel, Place{{0, 1}, {0, 1}, {0, 1}, {textX, -30}, {textW, m.bodyFont * 1.5f}}, "",
           m.bodyFont, Look::Ink, TextAnchor::MiddleLeft, true)
      ->wrap = false;
  MakeText("Body", panel, Place{{0, 1}, {0, 1}, {0, 1}, {textX, -30 - m.bodyFont * 1.6f}, {textW, h - 60 - m.bodyFont * 1.6f}},
           "", m.captionFont, Look::Grey, TextAnchor::UpperLeft);
  // Covers 10 to 50 units from the right edge; the badge, set at 62, stays 12 clear of it.
  MakeRawImage("AdChoices", panel, Place{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}}, {1, 1, 1, 1});
  Image* cta = MakeCard("button: Native CTA", panel, Place{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-m.margin, -14}, {ctaW, ctaH}},
                        Look::Accent, ctaH / 2);
  cta->gameObject()->AddComponent<Button>();
  MakeText("Text", cta->gameObject(), Place::Stretch(), "", m.bodyFont * 0.9f, Look::Background,
           TextAnchor::MiddleCenter, true);
  // Left of the AdChoices logo in the corner.
  MakeAdMark("Badge", panel, {1, 1}, 12, m.nativeBadgeHeight, loc)->rectTransform()->SetAnchoredPosition({-62, -12});
  // The badge and this line are made last, so children 0 to 4 keep their places.
  MakeImage("Divider", panel, Place::Top(2), nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  panel->SetActive(false);
  return panel;
}

}  // namespace

void BuildAds(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc) {
  RegisterAdsConfigDefaults();
  // Without a "MainWindow" the panel hangs from the canvas itself.
  GameObject* window = canvas ? canvas->Find("MainWindow") : nullptr;
  GameObject* big = BuildBigNativePanel(window ? window : canvas, m, loc);

  auto* runner = GameObject::Create("Ads", nullptr, false)->AddComponent<Ads_Runner>();
  runner->BigNativeObj = big;
  GameObject::Create("GDRP", nullptr, false)->AddComponent<GDRP_Request>();
  GameObject::Create("Push", nullptr, false)->AddComponent<Push_Manager>();
  // Each hand-over is skipped on its own when the main object or that component is absent.
  if (Manager* manager = mainObj ? mainObj->GetComponent<Manager>() : nullptr) manager->adsRunner = runner;
  if (Content_Loader* loader = mainObj ? mainObj->GetComponent<Content_Loader>() : nullptr) loader->adsRunner = runner;
}

GameObject* MakeNativeAdCell(GameObject* parent, float size) {
  Image* card = MakeCard("NativeAdCell", parent, Place::Centre({0, 0}, {size, size}), Look::Surface, Look::CardRadius);
  GameObject* cell = card->gameObject();
  const float inset = 12;
  // At size 300 the icon covers 24 to 210 from the top and the text starts at 222. That gap is
  // 0.08 of the size less 12, so it closes at size 150.
  const float iconSize = size * 0.62f;
  RawImage* icon = MakeRawImage("Icon", cell, Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -size * 0.08f}, {iconSize, iconSize}},
                                kPlaceholder);
  // The floor of 24 applies below size 200.
  const float choices = std::max(24.0f, size * 0.12f);
  MakeRawImage("AdChoices", icon->gameObject(), Place{{1, 1}, {1, 1}, {1, 1}, {0, 0}, {choices, choices}}, {1, 1, 1, 1});
  MakeText("CTA", cell, Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, inset}, {size - 2 * inset, size * 0.22f}}, "",
           std::max(18.0f, size * 0.105f), Look::Accent, TextAnchor::MiddleCenter, true)
      ->wrap = false;
  // With no Localization, MakeAdMark writes "Ad" in any language and registers no translation for
  // this text.
  MakeAdMark("Badge", cell, {0, 1}, inset, std::max(22.0f, size * 0.16f), nullptr);
  cell->SetActive(false);
  return cell;
}

}  // namespace tailor
