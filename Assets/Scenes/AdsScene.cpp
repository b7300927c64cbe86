#include "Scenes/AdsScene.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Ads/GDRP_Request.h"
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

RawImage* MakeRawImage(const std::string& name, GameObject* parent, const Place& p, Color color) {
  GameObject* go = MakeRect(name, parent, p);
  auto* img = go->AddComponent<RawImage>();
  img->color = color;
  img->raycastTarget = false;
  return img;
}

// The "Ad" pill every native placement carries.
void MakeAdBadge(GameObject* parent, const Place& p, float fontSize, Localization* loc) {
  Image* pill = MakeCard("Badge", parent, p, Look::Background, p.size.y / 2);
  pill->raycastTarget = false;
  MakeText("Text", pill->gameObject(), Place::Stretch(), "Ad", "Реклама", fontSize, loc, Look::Accent,
           TextAnchor::MiddleCenter, true);
}

GameObject* BuildBigNativePanel(GameObject* parent, const LayoutMetrics& m, Localization* loc) {
  const float h = m.nativePanelHeight;
  const float w = m.referenceResolution.x - 2 * m.margin;
  const float icon = h - 44;
  const float ctaW = m.nativeCtaWidth, ctaH = m.nativeCtaHeight;
  const float textX = 22 + icon + 26;
  const float textW = w - textX - ctaW - 48;

  Place p{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, m.bottomMenuHeight + 18}, {w, h}};
  Image* card = MakeCard("BigNativeAd", parent, p, Look::Surface, Look::CardRadius);
  GameObject* panel = card->gameObject();
  // Children by index: icon, headline, body, AdChoices, call-to-action button (text inside).
  MakeRawImage("Icon", panel, Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {icon, icon}}, kPlaceholder);
  MakeText("Headline", panel, Place{{0, 1}, {0, 1}, {0, 1}, {textX, -30}, {textW, m.bodyFont * 1.5f}}, "",
           m.bodyFont, Look::Ink, TextAnchor::MiddleLeft, true)
      ->wrap = false;
  MakeText("Body", panel, Place{{0, 1}, {0, 1}, {0, 1}, {textX, -30 - m.bodyFont * 1.6f}, {textW, h - 60 - m.bodyFont * 1.6f}},
           "", m.captionFont, Look::Grey, TextAnchor::UpperLeft);
  MakeRawImage("AdChoices", panel, Place{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}}, {1, 1, 1, 1});
  Image* cta = MakeCard("button: Native CTA", panel, Place{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, -14}, {ctaW, ctaH}},
                        Look::Accent, ctaH / 2);
  cta->gameObject()->AddComponent<Button>();
  MakeText("Text", cta->gameObject(), Place::Stretch(), "", m.bodyFont * 0.9f, Look::Background,
           TextAnchor::MiddleCenter, true);
  MakeAdBadge(panel, Place{{1, 1}, {1, 1}, {1, 1}, {-62, -12}, {m.nativeBadgeWidth, 40}}, m.captionFont * 0.8f,
              loc);
  panel->SetActive(false);
  return panel;
}

}  // namespace

void BuildAds(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc) {
  RegisterAdsConfigDefaults();
  GameObject* window = canvas ? canvas->Find("MainWindow") : nullptr;
  GameObject* big = BuildBigNativePanel(window ? window : canvas, m, loc);

  auto* runner = GameObject::Create("Ads", nullptr, false)->AddComponent<Ads_Runner>();
  runner->BigNativeObj = big;
  GameObject::Create("GDRP", nullptr, false)->AddComponent<GDRP_Request>();
  GameObject::Create("Push", nullptr, false)->AddComponent<Push_Manager>();
  if (Manager* manager = mainObj ? mainObj->GetComponent<Manager>() : nullptr) manager->adsRunner = runner;
}

GameObject* MakeNativeAdCell(GameObject* parent, float size) {
  Image* card = MakeCard("NativeAdCell", parent, Place::Centre({0, 0}, {size, size}), Look::Surface, Look::CardRadius);
  GameObject* cell = card->gameObject();
  const float inset = 12;
  const float iconSize = size * 0.62f;
  RawImage* icon = MakeRawImage("Icon", cell, Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -size * 0.08f}, {iconSize, iconSize}},
                                kPlaceholder);
  const float choices = std::max(24.0f, size * 0.12f);
  MakeRawImage("AdChoices", icon->gameObject(), Place{{1, 1}, {1, 1}, {1, 1}, {0, 0}, {choices, choices}}, {1, 1, 1, 1});
  MakeText("CTA", cell, Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, inset}, {size - 2 * inset, size * 0.22f}}, "",
           std::max(18.0f, size * 0.105f), Look::Accent, TextAnchor::MiddleCenter, true)
      ->wrap = false;
  const float badgeH = std::max(22.0f, size * 0.1f);
  Image* pill = MakeCard("Badge", cell, Place{{0, 1}, {0, 1}, {0, 1}, {inset, -inset}, {badgeH * 1.9f, badgeH}},
                         Look::Background, badgeH / 2);
  pill->raycastTarget = false;
  MakeText("Text", pill->gameObject(), Place::Stretch(), "AD", badgeH * 0.6f, Look::Accent, TextAnchor::MiddleCenter,
           true);
  cell->SetActive(false);
  return cell;
}

}  // namespace tailor
