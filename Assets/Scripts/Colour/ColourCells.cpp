/*
 * Registers the handlers of two cell types and finds the shapes manager two levels above a cell.
 * Choosing a COLOR_SHAPE cell hands the colour of its first child's image to that manager.
 */
#include "Scripts/Colour/ColourCells.h"

#include <string>

#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Children.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace tailor {

ColorShape_Manager* ColourCells::ShapesOf(const CaseObj& cell) {
  // The cell must sit on an object; a missing parent or grandparent just leads to the logged null.
  GameObject* parent = cell.gameObject()->parent();
  GameObject* grand = parent ? parent->parent() : nullptr;
  ColorShape_Manager* m = grand ? grand->GetComponent<ColorShape_Manager>() : nullptr;
  if (!m) Log::Error(std::string("No colour shapes for ") + TypeCaseName(cell.CaseType) + " " + std::to_string(cell.NumberCase));
  return m;
}

void ColourCells::Fill(CellActions& actions) {
  actions.Set(TypeCase::COLOR_SHAPE, {[](CaseObj& cell, bool) {
                GameObject* go = cell.gameObject();
                if (ColorShape_Manager* shapes = ShapesOf(cell))
                  if (Image* img = ChildImage(go, 0)) shapes->SetTargetColor(img->color);
              }});
  actions.Set(TypeCase::COLOR_SELECTOR, {[](CaseObj&, bool) {}});
}

}  // namespace tailor
