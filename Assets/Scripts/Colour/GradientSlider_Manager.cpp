/*
 * Picks a colour by drawing the square and reading back the pixel under the handle, so the result
 * is whatever the shader draws there. SetColorFromHandle runs the chain: HandleTransformPos gives
 * a pixel, GetColorHandle draws the square and reads it, and the colour goes to targetColor and
 * the two preview images. Init fills the references from the handle's place in the hierarchy, so
 * it has to run before dragging can work. UpdateMaterial changes the hue and samples again with
 * the handle left where it is.
 */
#include "Scripts/Colour/GradientSlider_Manager.h"

#include <algorithm>
#include <cmath>

#include "Scripts/Colour/ColourShaders.h"
#include "Scripts/Common/Extensions.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace tailor {

namespace {
Image* ImageOf(GameObject* go) { return go ? go->GetComponent<Image>() : nullptr; }
GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }
}  // namespace

void GradientSlider_Manager::Awake() { RegisterColourShaders(); }

int GradientSlider_Manager::RoundHalfEven(float v) {
  // Casting NaN or infinity to an integer is undefined, so such input becomes 0 first.
  if (!std::isfinite(v)) return 0;
  const float lower = std::floor(v);
  const float rest = v - lower;
  const long n = static_cast<long>(lower);
  if (rest > 0.5f) return static_cast<int>(n + 1);
  if (rest < 0.5f) return static_cast<int>(n);
  // An exact half is left here. -0.5 has lower -1, which is odd, and goes up to 0; -1.5 has lower
  // -2 and stays -2.
  return static_cast<int>(n % 2 == 0 ? n : n + 1);
}

void GradientSlider_Manager::Init() {
  GameObject* h = handle ? handle->gameObject() : nullptr;
  if (!h) {
    Log::Error("GradientSlider_Manager: no handle");
    return;
  }
  dropObj = Child(h, 1);
  rectTransform = h->parent() ? h->parent()->rectTransform() : nullptr;
  handleColorImage = ImageOf(Child(h, 0));
  dropObjImage = ImageOf(Child(Child(h, 1), 0));
  SetColorFromHandle(true);
}

SquarePixel GradientSlider_Manager::HandleTransformPos(bool isStart) {
  RectTransform* square = rectTransform.Get();
  RectTransform* h = handle.Get();
  if (!square || !h) return {};
  const Vector2 a = square->anchoredPosition();
  const Vector2 size = square->size();
  const float w = size.x, hh = size.y;
  if (!isStart) {
    const Vector3 p = Extensions::MousePosWithCanvas(mainCam.Get(), square, canvas.Get());
    // std::clamp needs its low bound no higher than its high one; the inner max keeps that for a
    // square under 5 units wide. A 100-wide square at x = 0 gives -50 to 45.
    const float x = std::clamp(p.x, a.x - w / 2, std::max(a.x - w / 2, a.x + w / 2 - 5));
    const float y = std::clamp(p.y, a.y - hh / 2, std::max(a.y - hh / 2, a.y + hh / 2 - 5));
    h->SetLocalPosition({x, y, h->position().z});
  }
  if (w <= 0 || hh <= 0) return {};
  const Vector3 l = h->localPosition();
  // Single precision throughout, step by step.
  const float scaleX = 100.0f / w, scaleY = 100.0f / hh;
  // Moves the origin from the square's centre to its left edge and scales to 0..1. With w = 200
  // and l.x = 30: 0.5 * 130 * 0.01 = 0.65, so column 65.
  const float fx = scaleX * (l.x + w * 0.5f) * 0.01f;
  const float fy = scaleY * (l.y + hh * 0.5f) * 0.01f;
  return {RoundHalfEven(fx * 100.0f), RoundHalfEven(fy * 100.0f)};
}

TexturePtr GradientSlider_Manager::GetNewTexture() {
  if (!gradient_Material) gradient_Material = std::make_shared<Material>(kColorGradientShader);
  return DrawThroughMaterial(sourceTexture, gradient_Material, kSize, kSize, FilterMode::Point);
}

Color GradientSlider_Manager::GetColorHandle(SquarePixel pos) {
  if (!sourceTexture) sourceTexture = MakeWhiteSource(kSize, kSize);
  const TexturePtr square = GetNewTexture();
  Color c = square->GetPixel(pos.x, pos.y);  // reads clamp to the edge
  c.a = 1;
  return c;
}

void GradientSlider_Manager::UpdateMaterial(Color _color) {
  Image* img = rectTransform ? rectTransform->GetComponent<Image>() : nullptr;
  if (img) img->SetEnabled(false);
  MaterialPtr mat = img && img->material ? img->material : gradient_Material;
  if (!mat) mat = gradient_Material = std::make_shared<Material>(kColorGradientShader);
  // Has to come before the sampling below, which draws with this colour. Sampling goes through
  // gradient_Material, so it follows the new hue when the image holds that same material.
  mat->SetColor("_Color", {_color.r, _color.g, _color.b, 1});
  if (img) img->SetEnabled(true);
  SetColorFromHandle(true);
}

void GradientSlider_Manager::SetColorFromHandle(bool isStart) {
  const Color c = GetColorHandle(HandleTransformPos(isStart));
  targetColor = c;
  if (Image* i = handleColorImage.Get()) i->color = c;
  if (Image* i = dropObjImage.Get()) i->color = c;
}

void GradientSlider_Manager::ActivateDropObj(bool isActive) {
  GameObject* d = dropObj.Get();
  if (d && d->activeSelf() != isActive) d->SetActive(isActive);
}

void GradientSlider_Manager::DumpFields(DumpWriter& w) const { w.Field("targetColor", targetColor); }

}  // namespace tailor
