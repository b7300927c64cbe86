#pragma once
// The colour picker's square: its material draws the saturation/value square of a hue, and the
// handle the finger drags over it picks the colour the square draws under it (drawn and read
// back at 100 x 100). The handle's child 0 shows the colour, child 1 is the drop bubble (shown
// while the finger is on the square) whose child 0 shows it too.
#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class RectTransform;
class Canvas;
class Camera;
class Image;

// A pixel of the 100 x 100 square.
struct SquarePixel {
  int x = 0, y = 0;
  constexpr bool operator==(const SquarePixel&) const = default;
};

class GradientSlider_Manager : public Component {
  TAILOR_COMPONENT(GradientSlider_Manager)
 public:
  static constexpr int kSize = 100;

  Ref<RectTransform> handle;
  Ref<Canvas> canvas;
  Ref<Camera> mainCam;
  MaterialPtr gradient_Material;  // reads "_Color"; the square's image draws through it
  Ref<RectTransform> rectTransform;  // the square, the handle's parent (found by Init)
  Ref<Image> handleColorImage, dropObjImage;
  TexturePtr sourceTexture;  // 100 x 100 white, made on first use
  Ref<GameObject> dropObj;
  Color targetColor{1, 1, 1, 1};

  Color GetColorTarget() const { return targetColor; }

  // Finds the handle's parts and samples at the handle's place.
  void Init();
  // The pixel of the square under the handle; unless isStart, the handle first moves to the
  // pointer, kept inside the square (its right and top bounds 5 units in).
  SquarePixel HandleTransformPos(bool isStart);
  Color GetColorHandle(SquarePixel posPixel);
  // The square drawn through its material and read back (100 x 100, point filtering).
  TexturePtr GetNewTexture();
  void UpdateMaterial(Color _color);
  void SetColorFromHandle(bool isStart);
  void ActivateDropObj(bool isActive);

  // Nearest integer, halves to the even one (24.5 -> 24, 25.5 -> 26).
  static int RoundHalfEven(float v);

  void Awake() override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
