#pragma once
// Base of everything the UI draws (Image, RawImage, Text): a colour, whether it catches the
// pointer, an optional material, and the quads it appends to the canvas's draw list.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/graphics/Color.h"

namespace tailor {

class DrawList;
struct Affine2D;
struct ClipRect;
class Material;

class Graphic : public Component {
 public:
  Graphic() { AddRole(ComponentRole::Graphic); }
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  std::shared_ptr<Material> material;  // null: "UI/Default"
  // Set by a control's colour transition (pressed, disabled); multiplies `color` when drawn so
  // that the colour the app sets stays what it reads back.
  Color stateTint{1, 1, 1, 1};

  // Appends this graphic's quads. `xform` maps its local space to target pixels; `alpha` is the
  // canvas groups' opacity.
  virtual void Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const = 0;
  // Whether a point in local units hits this graphic (its rectangle by default).
  virtual bool HitsLocal(Vector2 local) const;

  Color DrawColor(float alpha) const;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
