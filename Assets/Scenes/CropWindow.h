#pragma once
// The crop window over the editor: a gallery picture just placed as a sticker, fitted in the
// picture panel with the crop frame over it (dimmed outside the frame), "Use whole picture" and
// "Done". It opens through the painter's picture-sticker hook, which this builder sets.
namespace tailor {

class GameObject;
class Localization;
class TextureMaker;
struct LayoutMetrics;

// The picture panel's size in canvas units, the same on both layouts: the crop frame's whole
// size range (up to 955.8 x 1371.18) fits inside it.
inline constexpr float kCropPanelWidth = 960;
inline constexpr float kCropPanelHeight = 1376;

// "CropWindow" (inactive) as the last child of `editorWindow`, with its Cut_Manager.
GameObject* BuildCropWindow(GameObject* editorWindow, const LayoutMetrics& m, Localization* loc, TextureMaker* maker);

}  // namespace tailor
