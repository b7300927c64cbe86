#pragma once
// Short messages over the screen in the device's language: how any feature answers a tap whose
// result would otherwise not show (a picture that did not load, a tool not ready yet). One per
// scene, on the main object; the scene builder hands it to the components that speak.
#include <string>

#include "engine/core/Component.h"

namespace tailor {

class Toast;

class Messages : public Component {
  TAILOR_COMPONENT(Messages)
 public:
  Ref<Toast> toast;
  // While the editor shows, a message sits clear of its tool menu, panel and sticker tools;
  // otherwise clear of the main menus (0: where the toast is).
  Ref<GameObject> editorWindow;
  float liftMain = 0, liftEditor = 0;

  void Show(const std::string& en, const std::string& ru);
  // Takes a shown message away at once (a window it would cover opens).
  void Hide();
  // The message shown, empty when none is.
  std::string Shown() const;
};

}  // namespace tailor
