#pragma once
// The app's look on the engine's shared builders (UiKit): its colours, card radius, translated
// texts, fade panels and window animations.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scenes/UiArt.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/ui/UiKit.h"

namespace tailor {

class Image;
class Text;
class Button;
class Localization;

namespace Look {
inline constexpr Color Background{1, 1, 1, 1};
inline constexpr Color Surface{0xF5 / 255.0f, 0xF5 / 255.0f, 0xF5 / 255.0f, 1};
inline constexpr Color Ink{0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1};
inline constexpr Color Grey{0.68f, 0.68f, 0.69f, 1};
inline constexpr Color Accent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1};
inline constexpr Color StickerTab{0.42f, 0.44f, 0.91f, 1};  // the selected sticker tab's colour
inline constexpr Color Danger{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1};
inline constexpr Color Dim{0, 0, 0, 0.6f};
constexpr float CardRadius = 24;
}  // namespace Look

// Pictures drawn the first time the object they sit under is shown, not at scene build: the art
// of a window or panel that a run may never open costs no memory until it is opened. Each
// picture is named by its path below the component's object.
class LazyPictures : public Component {
  TAILOR_COMPONENT(LazyPictures)
 public:
  void Add(std::string path, std::function<SpritePtr()> draw) {
    pending_.emplace_back(std::move(path), std::move(draw));
  }
  // Draws every picture not drawn yet (also when the object is still hidden).
  void DrawNow();
  bool Drawn() const { return pending_.empty(); }
  void OnEnable() override { DrawNow(); }

 private:
  std::vector<std::pair<std::string, std::function<SpritePtr()>>> pending_;
};

GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& p, bool active = true);
Image* MakeImage(const std::string& name, GameObject* parent, const Place& p, const SpritePtr& sprite, Color color,
                 bool sliced = false);
Image* MakeCard(const std::string& name, GameObject* parent, const Place& p, Color color,
                float radius = Look::CardRadius, bool shadow = false);
Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text, float size,
               Color color = Look::Ink, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
// A translated text: registered with the scene's localisation.
Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& en,
               const std::string& ru, float size, Localization* loc, Color color = Look::Ink,
               TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
// A pill-shaped button with a translated label: accent with a light label when `primary`, else
// the surface colour with ink.
Button* MakePillButton(const std::string& name, GameObject* parent, const Place& p, const std::string& en,
                       const std::string& ru, float fontSize, Localization* loc, bool primary);
// A full-screen fade panel: black at 60 % with "open" (fade in) and "close" (fade out) states.
GameObject* MakeFadePanel(const std::string& name, GameObject* parent);
// Adds the windows' "open"/"close" animator to an object.
void AddWindowAnimator(GameObject* go);

}  // namespace tailor
