#include "Scenes/SceneKit.h"

#include "Scripts/Startup/Localization.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& p, bool active) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = go->rectTransform();
  rt->SetAnchors(p.anchorMin, p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetAnchoredPosition(p.position);
  rt->SetSizeDelta(p.size);
  go->SetActive(active);
  return go;
}

Image* MakeImage(const std::string& name, GameObject* parent, const Place& p, const SpritePtr& sprite, Color color,
                 bool sliced) {
  GameObject* go = MakeRect(name, parent, p);
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite;
  img->color = color;
  img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
  return img;
}

Image* MakeCard(const std::string& name, GameObject* parent, const Place& p, Color color, float radius, bool shadow) {
  if (shadow) {
    Place s = p;
    s.position = s.position + Vector2(0, -6);
    auto* sh = MakeImage(name + " shadow", parent, s, UiArt::Shadow(radius), {1, 1, 1, 1}, true);
    sh->raycastTarget = false;
    // The shadow sprite carries its blur outside the card's edge.
    sh->rectTransform()->SetSizeDelta(sh->rectTransform()->sizeDelta() + Vector2(36, 36));
  }
  return MakeImage(name, parent, p, UiArt::RoundedRect(radius), color, true);
}

Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text, float size,
               Color color, TextAnchor align, bool bold) {
  GameObject* go = MakeRect(name, parent, p);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& en,
               const std::string& ru, float size, Localization* loc, Color color, TextAnchor align, bool bold) {
  Text* t = MakeText(name, parent, p, en, size, color, align, bold);
  if (loc) loc->Translations.push_back({t, en, ru});
  return t;
}

void AddWindowAnimator(GameObject* go) {
  if (!go->GetComponent<CanvasGroup>()) go->AddComponent<CanvasGroup>();
  go->AddComponent<Animator>()->AddWindowStates();
}

GameObject* MakeFadePanel(const std::string& name, GameObject* parent) {
  Image* img = MakeImage(name, parent, Place::Stretch(), nullptr, Look::Dim);
  img->raycastTarget = false;
  GameObject* go = img->gameObject();
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  auto* anim = go->AddComponent<Animator>();
  AnimState close{"close", 0.25f, false, Easing::EaseInOut, {{AnimProperty::Alpha, {0, 0}, {1, 0}}}};
  AnimState open{"open", 0.25f, false, Easing::EaseInOut, {{AnimProperty::Alpha, {1, 0}, {0, 0}}}};
  anim->AddState(close);
  anim->AddState(open);
  return go;
}

}  // namespace tailor
