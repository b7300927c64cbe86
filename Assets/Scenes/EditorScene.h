#pragma once
// The editor window's skeleton: the top bar, the avatar area, the tool panels the content loader
// fills (textures, stickers and belts, wrappers, colours, shapes) and the tool menu.
namespace tailor {

class GameObject;
class Localization;
class Content_Loader;
struct LayoutMetrics;

// "EditorWindow" (inactive) under `canvas`: top bar, avatar area, the tool panels
// ("ContentPanels") and the tool menu.
GameObject* BuildEditorWindow(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

}  // namespace tailor
