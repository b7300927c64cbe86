#pragma once
// A short message over the screen that goes by itself: a pill sized to its text, shown for a
// few seconds and hidden again. It never takes a tap (its CanvasGroup lets them through), and a
// new message replaces the one shown and starts its time again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"

namespace tailor {

class Text;

class Toast : public Component {
  TAILOR_COMPONENT(Toast)
 public:
  Ref<Text> label;
  float seconds = 2.5f;       // how long a message stays
  float padding = 56;         // room left and right of the text
  float maxWidth = 960;       // a longer text wraps inside this width
  float minHeight = 96;

  void Show(const std::string& message);
  // Takes the message away at once, as when a window it would cover opens.
  void Hide();
  // The message shown, empty when hidden.
  std::string Message() const;
  void DumpFields(DumpWriter& w) const override;

 private:
  Coroutine HideLater();
};

}  // namespace tailor
