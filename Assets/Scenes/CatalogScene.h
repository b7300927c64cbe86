#pragma once
// The catalogue content of the main scene: the template grids with their cell templates and the
// house-ad banner, the loading window's references and the windows over it, and the editor
// window's skeleton with its tool panels. Every template and container the content loader
// clones into is built here and handed to Content_Loader, so the child layouts the loader
// relies on live in one place.
namespace tailor {

class GameObject;
class Localization;
class Content_Loader;
class Manager;
struct LayoutMetrics;

// Template and native-ad cells in "Catalog Shirts" and "Catalog Pants" of `mainWindow`, and the
// house-ad banner at the top of the shirt list.
void BuildCatalogGrids(GameObject* mainWindow, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

// The loading window's progress references, and the new-version, stories and tutorial windows
// (in "Overlays", appended to `canvas` over everything built before).
void BuildLoadingWindows(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

// "EditorWindow" (inactive) under `canvas`: top bar, avatar area, the tool panels
// ("ContentPanels") and the tool menu.
GameObject* BuildEditorWindow(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

// All of the above for the main scene: expects the canvas to hold "MainWindow", "BottomMenu",
// "LoadingWindow" and "BlackPanel", and `mainObj` to carry Manager and Content_Loader. Puts the
// editor window over the bottom menu and under the loading window.
void BuildCatalogScene(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc);

}  // namespace tailor
