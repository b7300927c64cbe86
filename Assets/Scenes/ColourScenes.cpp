/*
 * Builds the colour picker window and the panel of coloured shapes, and wires their controls to
 * the managers that run them. In the picker, the square and the hue strip are each drawn by a
 * material that a manager also holds, while ColorPicker ties together the slider, both managers,
 * the touch events and the caller's swatch. In the shapes panel, cells report taps through CaseObj
 * with their index as the number. Larger pictures are registered with LazyPictures under a path of
 * object names, so those names and the registered paths must change together.
 */
#include "Scenes/ColourScenes.h"

#include <algorithm>
#include <string>

#include "Scenes/CellKit.h"
#include "Scenes/ColourArt.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Colour/ColourShaders.h"
#include "Scripts/Colour/GradientSlider_Manager.h"
#include "Scripts/Colour/PalitSlider_Manager.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

// A thin dark rim that keeps white discs and white shapes visible on a white card.
constexpr Color kEdge{0, 0, 0, 0.14f};

// A white disc that lets taps through (the markers of the handle, the bubble and the slider).
Image* Marker(const std::string& name, GameObject* parent, const Place& p, int d) {
  // `d` sets the sprite's pixel size and `p` the size on screen, so the two may differ.
  Image* disc = MakeImage(name, parent, p, UiArt::Circle(d), Look::Background);
  disc->raycastTarget = false;
  return disc;
}

}  // namespace

// Returns the picker of a window that is left hidden. The shaders are registered first, ahead of
// the two materials that name them.
ColorPicker* BuildColorPickerWindow(GameObject* win, Image* swatch, const LayoutMetrics& m, Localization* loc) {
  RegisterColourShaders();
  Image* dim = MakeImage("ColorPicker", win, Place::Stretch(), nullptr, Look::Dim);  // takes every tap beside the card
  GameObject* window = dim->gameObject();
  AddWindowAnimator(window);

  // At a reference width of 1080 with margins of 40, the 1000 left is capped to 960, which makes
  // the square 840 wide.
  const float cw = std::min(960.0f, m.referenceResolution.x - 2 * m.margin);
  const float side = cw - 2 * 60, pad = 48, titleH = m.titleFont * 1.4f, stripH = 64, sliderH = 96;
  const float button = m.bodyFont * 3;
  // The sum of the rows from top to bottom: with a 960 card, 1140 plus the title and button
  // heights. `squareY` and `sliderY` repeat its upper terms, so a changed gap has to be changed
  // there too. The strip is not counted because it lies inside the taller slider.
  const float ch = pad + titleH + 28 + side + 40 + sliderH + 40 + button + pad;
  GameObject* card = MakeCard("Card", window, Place::Centre({0, 0}, {cw, ch}), Look::Background, Look::CardRadius)
                         ->gameObject();
  MakeText("Title", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -pad}, {cw - 2 * pad, titleH}}, "Pick a colour",
           "Выберите цвет", m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);

  // The square sits at anchored position (0, 0) in an area of its own size, pivot centred, so
  // the handle's bounds read from it are the area's.
  const float squareY = -(pad + titleH + 28);
  GameObject* area = MakeRect("Square Area", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, squareY}, {side, side}});
  const int px = static_cast<int>(side);
  // The square's and the strip's pictures (some 3 MB) are drawn when the window first opens.
  auto* art = window->AddComponent<LazyPictures>();
  Image* square = MakeImage("Gradient", area, Place::Centre({0, 0}, {side, side}), nullptr, {1, 1, 1, 1});
  // The path is made of the object names below the window and must match them exactly.
  art->Add("Card/Square Area/Gradient", [px] { return ColourArt::RoundedPicture(px, px, 28); });
  // The image and GradientSlider_Manager share this one material, so a value the manager sets on
  // it shows in the square.
  auto gradientMaterial = std::make_shared<Material>(kColorGradientShader);
  square->material = gradientMaterial;

  const float hs = 92;
  // Starts with its centre 5 units in from the square's top right corner, at (415, 415) for a side
  // of 840, so the disc overhangs the corner.
  Image* handle = Marker("Handle", square->gameObject(), Place::Centre({side / 2 - 5, side / 2 - 5}, {hs, hs}),
                         static_cast<int>(hs));
  Marker("Colour", handle->gameObject(), Place::Stretch(12), static_cast<int>(hs))->color = {1, 0, 0, 1};
  const float bw = 150, bh = 196;
  // A child of the handle, so it moves along with it. Its centre is 46 + 18 + 98 = 162 above the
  // handle's, which leaves the drop's point 18 above the disc's edge.
  GameObject* bubble = MakeImage("Bubble", handle->gameObject(),
                                 Place::Centre({0, hs / 2 + 18 + bh / 2}, {bw, bh}),
                                 ColourArt::DropBubble(static_cast<int>(bw), static_cast<int>(bh)), {1, 1, 1, 1})
                           ->gameObject();
  bubble->GetComponent<Image>()->raycastTarget = false;
  // A disc of 116 centred 75 below the bubble's top, in the round part of the drop, with 17 of
  // white left around it.
  Image* bubbleColour = Marker("Colour", bubble, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -bw / 2}, {bw - 34, bw - 34}},
                               static_cast<int>(bw));
  bubbleColour->color = {1, 0, 0, 1};
  bubble->SetActive(false);
  // Made after the coloured disc so that the ring is drawn over it.
  MakeImage("Edge", handle->gameObject(), Place::Stretch(), UiArt::Ring(static_cast<int>(hs), 3), kEdge)
      ->raycastTarget = false;

  auto* gradient = window->AddComponent<GradientSlider_Manager>();
  gradient->handle = handle->rectTransform();
  gradient->gradient_Material = gradientMaterial;
  // Found by searching upwards, so `win` must already hang under its canvas when this runs.
  gradient->canvas = win->GetComponentInParent<Canvas>();

  // The hue strip under the square, the slider's handle riding on it.
  const float sliderY = squareY - side - 40;
  // The touch area is 96 high and the strip 64, so a finger may land 16 above or below the strip
  // and still move the slider.
  GameObject* sliderObj = MakeRect("Hue Slider", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, sliderY}, {side, sliderH}});
  CatchArea(sliderObj);
  Image* strip = MakeImage("Strip", sliderObj, Place::Centre({0, 0}, {side, stripH}), nullptr, {1, 1, 1, 1});
  art->Add("Card/Hue Slider/Strip",
           [px, stripH] { return ColourArt::RoundedPicture(px, static_cast<int>(stripH), stripH / 2); });
  strip->raycastTarget = false;
  auto stripMaterial = std::make_shared<Material>(kHueStripShader);
  strip->material = stripMaterial;
  // Narrower than the strip by the strip's height: its ends lie 32 in from the strip's, at the
  // centres of the rounded ends. A knob centred on either end therefore still sits on the strip.
  GameObject* handleArea = MakeRect("Handle Area", sliderObj, Place::Centre({0, 0}, {side - stripH, sliderH}));
  Image* knob = Marker("Handle", handleArea, Place::Centre({0, 0}, {sliderH, sliderH}), static_cast<int>(sliderH));
  MakeImage("Edge", knob->gameObject(), Place::Stretch(), UiArt::Ring(static_cast<int>(sliderH), 3), kEdge)
      ->raycastTarget = false;
  auto* slider = sliderObj->AddComponent<Slider>();
  slider->handleRect = knob->rectTransform();
  slider->minValue = 0;
  slider->maxValue = 99;
  // Set without raising the change event, as the picker that uses this slider is not made until
  // further down.
  slider->SetValueWithoutNotify(0);

  auto* palit = window->AddComponent<PalitSlider_Manager>();
  // The same material object as the strip's, shared in the way the square's is.
  palit->palit_Material = stripMaterial;

  auto* picker = window->AddComponent<ColorPicker>();
  picker->sliderValue = slider;
  picker->_palitSlider_Manager = palit;
  picker->_gradientSlider_Manager = gradient;
  // The swatch belongs to the caller and lies outside what is built here; the pointer is stored as
  // given.
  picker->ColorUI_in_Colors = swatch;

  // The trigger sits on the square alone. The handle, its discs, the rim and the bubble ignore
  // raycasts, so a press on the handle over the square still reaches it.
  auto* touch = square->gameObject()->AddComponent<EventTrigger>();
  touch->Get(EventTriggerType::PointerDown).AddListener(picker, [](ColorPicker* p, PointerEventData&) { p->TouchPanel(true); });
  touch->Get(EventTriggerType::PointerUp).AddListener(picker, [](ColorPicker* p, PointerEventData&) { p->TouchPanel(false); });

  // Two buttons with 32 between them fill the card inside its padding: for 960, 48 + 416 + 32 +
  // 416 + 48.
  const float bwid = (cw - 2 * pad - 32) / 2;
  // The picker is told which button was pressed by a fixed English word, independent of the
  // translated label.
  MakePillButton("button: Cancel", card, {{0, 0}, {0, 0}, {0, 0}, {pad, pad}, {bwid, button}}, "Cancel", "Отмена",
                 m.bodyFont, loc, false)
      ->onClick.AddListener(picker, [](ColorPicker* p) { p->Buttons("Cancel"); });
  MakePillButton("button: Done", card, {{1, 0}, {1, 0}, {1, 0}, {-pad, pad}, {bwid, button}}, "Done", "Готово",
                 m.bodyFont, loc, true)
      ->onClick.AddListener(picker, [](ColorPicker* p) { p->Buttons("Done"); });

  window->SetActive(false);
  return picker;
}

// The manager is added first because the shape cells below take their first tint from it and are
// entered in its list.
void BuildShapesPanel(GameObject* panel, const LayoutMetrics& m) {
  auto* shapes = panel->AddComponent<ColorShape_Manager>();

  // The colours: child 0 of each cell is its colour image, a faint edge over it so white reads.
  const Color kColours[] = {{1, 1, 1, 1},
                            {0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1},
                            {0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1},
                            {0xF7 / 255.0f, 0x6B / 255.0f, 0x15 / 255.0f, 1},
                            {0xFF / 255.0f, 0xC5 / 255.0f, 0x3D / 255.0f, 1},
                            {0x30 / 255.0f, 0xA4 / 255.0f, 0x6C / 255.0f, 1},
                            {0x00 / 255.0f, 0x90 / 255.0f, 0xFF / 255.0f, 1},
                            Look::Accent,
                            {0xE9 / 255.0f, 0x3D / 255.0f, 0x82 / 255.0f, 1}};
  const int colourCount = static_cast<int>(std::size(kColours));
  const float width = m.referenceResolution.x - 2 * m.margin;
  // The dots shrink when nine of them with gaps of 16 would not fit: a width of 1000 allows (1000
  // - 128) / 9, about 96.9.
  const float dot = std::min(m.swatch * 0.85f, (width - (colourCount - 1) * 16.0f) / colourCount);
  const float rowH = dot + 36;
  GameObject* row = MakeRect("Shape Colours", panel, Place::Top(rowH, 8));
  auto* rowGrid = row->AddComponent<GridLayoutGroup>();
  rowGrid->cellSize = {dot, dot};
  // Spreads the leftover width over the gaps so the row reaches both margins: nine dots of 85 in
  // 1000 leave 235 / 8, about 29.4. The division needs at least two colours.
  rowGrid->spacing = {(width - colourCount * dot) / (colourCount - 1), 0};
  rowGrid->padding.top = 18;
  rowGrid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  rowGrid->constraintCount = 1;
  rowGrid->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
  const int d = static_cast<int>(dot);
  for (int i = 0; i < colourCount; ++i) {
    GameObject* cell = MakeRect("Shape Colour " + std::to_string(i), row, Place::Centre({0, 0}, {dot, dot}));
    // Makes the whole cell tappable, including the 6 units around the disc, since the two images
    // let taps through.
    CatchArea(cell);
    MakeImage("Colour", cell, Place::Stretch(6), UiArt::Circle(d), kColours[i])->raycastTarget = false;
    MakeImage("Edge", cell, Place::Stretch(6), UiArt::Ring(d, 3), kEdge)->raycastTarget = false;
    // The number is the index in `kColours`, so reordering that table changes what a number means.
    AddCase(cell, TypeCase::COLOR_SHAPE)->NumberCase = i;
  }

  // The shapes, five to a line: child 0 the shape (tinted with the chosen colour), child 1 its
  // faint outline, so that a white shape shows on the white card.
  constexpr int kColumns = 5;
  const float spacing = kSpacing;
  // For a width of 1000 the limit is (1000 - 80) / 5 = 184; a smaller sticker cell is kept and the
  // grid is centred.
  const float cell = std::min(m.stickerCell, (width - (kColumns - 1) * spacing) / kColumns);
  // Starts below the colour row, whose own offset of 8 is added here again.
  GameObject* grid = MakeRect("Shapes", panel, BelowTop(rowH + 8));
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {cell, cell};
  g->spacing = {spacing, spacing};
  g->padding.top = 12;
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = kColumns;
  g->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
  constexpr int kArt = 256;  // the sticker picture's pixels, also shown in the cell
  // The twenty pictures (some 5 MB) are drawn when the panel is first shown.
  auto* lazy = panel->AddComponent<LazyPictures>();
  for (int i = 0; i < ColourArt::kShapeCount; ++i) {
    const std::string name = std::string("Shape ") + ColourArt::ShapeName(i);
    GameObject* c = MakeCellCard(name, grid, Place::Centre({0, 0}, {cell, cell}))->gameObject();
    // Shape and outline have the same inset and are drawn on squares of the same pixel size, so
    // the outline falls on the shape's edge.
    MakeImage("Shape", c, Place::Stretch(kInset + 8), nullptr, shapes->targetColor)->raycastTarget = false;
    MakeImage("Outline", c, Place::Stretch(kInset + 8), nullptr, kEdge)->raycastTarget = false;
    // `i` is captured by value because the drawing runs after this loop has ended.
    lazy->Add("Shapes/" + name + "/Shape", [i] { return ColourArt::Shape(i, kArt); });
    lazy->Add("Shapes/" + name + "/Outline", [i] { return ColourArt::ShapeOutline(i, kArt, 5); });
    AddCase(c, TypeCase::SHAPE)->NumberCase = i;
    // Cells are added in index order, matching the NumberCase given just above.
    shapes->allShapesObjCase.emplace_back(c);
  }
}

}  // namespace tailor
