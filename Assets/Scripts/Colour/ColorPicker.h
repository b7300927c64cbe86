#pragma once
// The colour picker window over the editor: a hue strip with its slider and the square of that
// hue with its handle. The picked colour shows live in the handle, the bubble and the picker's
// swatch in the colour row; it goes to the avatar's paint when the finger lifts from the square
// or on "Done". "Cancel" closes without applying anything more.
#include <string>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"

namespace tailor {

class Slider;
class Image;
class Animator;
class CaseObj;
class PalitSlider_Manager;
class GradientSlider_Manager;

class ColorPicker : public Component {
  TAILOR_COMPONENT(ColorPicker)
 public:
  Ref<Slider> sliderValue;  // 0..99; truncated, a strip column
  Ref<PalitSlider_Manager> _palitSlider_Manager;
  Ref<GradientSlider_Manager> _gradientSlider_Manager;
  Ref<Image> ColorUI_in_Colors;  // the swatch of the picker's cell in the colour row
  Ref<Animator> anim;            // found at start
  Ref<CaseObj> caseColorUI;      // the swatch's parent cell, found at start
  Color oldColor{0, 0, 0, 0};
  // Below any slider value, so that the first frame draws the square for the slider's hue.
  float _tempSlider = -1;
  bool isHandleTransform_temp = false;

  bool isHandleTransform() const { return isHandleTransform_temp; }
  void isHandleTransform(bool value);

  // The square's press (true) and release (false).
  void TouchPanel(bool isTouch);
  // "Done", "Cancel", and "Update" (every frame); other names do nothing.
  void Buttons(const std::string& name);
  // Shows the window with its "open" animation (the colour row's picker entry).
  void Open();
  // Shown and not already closing.
  bool IsOpen() const { return isActiveAndEnabled() && !closing_; }

  void Start() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void ApplySwatch();
  bool closing_ = false;
};

}  // namespace tailor
