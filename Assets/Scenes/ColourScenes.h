#pragma once
// The editor's colour tools: the colour picker window over the editor and the colour shapes
// panel.
namespace tailor {

class GameObject;
class Localization;
class ColorPicker;
class Image;
struct LayoutMetrics;

// The picker window ("ColorPicker", hidden) as the last child of the editor window: the hue strip
// and its slider, the square with its handle and bubble, "Cancel" and "Done". `swatch` is the
// colour image of the colour row's picker cell, which the picker keeps showing its colour.
ColorPicker* BuildColorPickerWindow(GameObject* editorWindow, Image* swatch, const LayoutMetrics& m,
                                    Localization* loc);
// Fills the shapes panel: a row of colour cells over a grid of shape cells, under the
// panel's ColorShape_Manager.
void BuildShapesPanel(GameObject* panel, const LayoutMetrics& m);

}  // namespace tailor
