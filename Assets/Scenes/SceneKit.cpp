/*
 * Wraps the shared UiKit builders with this app's colours and defaults, and builds larger pieces
 * from them. The plain wrappers pass their arguments straight through, while the translated
 * MakeText picks a language and records the text for later switching. Buttons and fade panels are
 * assembled from those helpers by adding components to the object an Image sits on. LazyPictures
 * works apart from them, holding draw callbacks until its object is enabled or DrawNow is called.
 */
#include "Scenes/SceneKit.h"

#include "Scripts/Startup/Localization.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& p, bool active) {
  return UiKit::MakeRect(name, parent, p, active);
}

Image* MakeImage(const std::string& name, GameObject* parent, const Place& p, const SpritePtr& sprite, Color color,
                 bool sliced) {
  return UiKit::MakeImage(name, parent, p, sprite, color, sliced);
}

Image* MakeCard(const std::string& name, GameObject* parent, const Place& p, Color color, float radius, bool shadow) {
  return UiKit::MakeCard(name, parent, p, color, radius, shadow);
}

Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text, float size,
               Color color, TextAnchor align, bool bold) {
  return UiKit::MakeText(name, parent, p, text, size, color, align, bold);
}

Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& en,
               const std::string& ru, float size, Localization* loc, Color color, TextAnchor align, bool bold) {
  // Built in the device's language already: the scene's first frame is drawn before the
  // localisation starts, and must not flash the English text.
  Text* t = MakeText(name, parent, p, loc && DeviceInfo::IsRussian() ? ru : en, size, color, align, bold);
  // The entry keeps both strings whichever one was shown. With a null loc the text is English even
  // on a Russian device, and is not registered.
  if (loc) loc->Translations.push_back({t, en, ru});
  return t;
}

Button* MakePillButton(const std::string& name, GameObject* parent, const Place& p, const std::string& en,
                       const std::string& ru, float fontSize, Localization* loc, bool primary) {
  // Half the height as radius rounds the ends fully: a height of 80 gives a radius of 40.
  Image* card = MakeCard(name, parent, p, primary ? Look::Accent : Look::Surface, p.size.y / 2);
  MakeText("Text", card->gameObject(), Place::Stretch(), en, ru, fontSize, loc, primary ? Look::Background : Look::Ink,
           TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  // The button sits on the card, so the label above gives up its raycasts to let taps reach it.
  return card->gameObject()->AddComponent<Button>();
}

void AddWindowAnimator(GameObject* go) {
  // An existing CanvasGroup is kept, but the Animator is added unconditionally, so call this once
  // per object.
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

void LazyPictures::DrawNow() {
  // The list is emptied before the first draw, so a repeated call finds nothing to do, and an Add
  // made from inside a draw callback cannot disturb this loop.
  for (auto& [path, draw] : std::exchange(pending_, {})) {
    GameObject* go = gameObject()->Find(path);
    Image* image = go ? go->GetComponent<Image>() : nullptr;
    if (!image) {
      // A path that finds no Image is logged and dropped, not retried on the next enable.
      Log::Error("No picture at " + path + " to draw");
      continue;
    }
    image->sprite = draw();
  }
}

}  // namespace tailor
