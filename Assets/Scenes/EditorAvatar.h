#pragma once
// The editor's avatar. Each view (front, back, side) keeps its part holders off screen, in stages
// that its camera group draws into render targets; the avatar on screen is a set of part images
// showing those targets, so it shows whichever view's cameras are on. Over the part images sit
// the design's overlays, the wrapper layer, the outlines, the face and the tap areas.
//
// Holder units: the torso stage is 256 x 256, the arms and legs stages 256 x 256 with the L limb
// in the left half and the R limb in the right half (each 128 x 256). On screen one holder unit
// is 1.56 figure units, the figure scaled as a whole to the avatar area.
namespace tailor {

class GameObject;
class Localization;
class EditSession;
class Manager;
class TextureMaker;
struct LayoutMetrics;

// Builds the avatar into the editor window's "AvatarArea" and its views as scene roots, gives
// the session, the manager and the painter their references, and binds the tap areas, the front/back toggle
// and the top bar's shading, 3D and Save buttons.
void BuildEditorAvatar(GameObject* editorWindow, const LayoutMetrics& m, Manager* manager, EditSession* session,
                       TextureMaker* maker);
// The save's result window ("SavedWindow": the saved picture, or the notice that the gallery
// refused with "Open settings") and the overlay that takes taps while a save runs, over the editor.
void BuildSaveWindows(GameObject* editorWindow, const LayoutMetrics& m, Localization* loc, TextureMaker* maker);

}  // namespace tailor
