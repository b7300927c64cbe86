#pragma once
// The catalogue content of the main scene: the template grids with their cell templates and the
// house-ad banner; and the assembly of the catalogue, loading and editor parts that the content
// loader clones into. Every template and container it fills is built by these builders and
// handed to Content_Loader, so the child layouts the loader relies on live in one place.
namespace tailor {

class GameObject;
class Localization;
class Content_Loader;
struct LayoutMetrics;

// Template and native-ad cells in "Catalog Shirts" and "Catalog Pants" of `mainWindow`, and the
// house-ad banner at the top of the shirt list.
void BuildCatalogGrids(GameObject* mainWindow, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

// The grids, the editor window and the loading references for the main scene: expects the
// canvas to hold "MainWindow", "BottomMenu", "LoadingWindow" and "BlackPanel", and `mainObj` to
// carry Manager and Content_Loader. Puts the editor window over the bottom menu and under the
// loading window.
void BuildCatalogScene(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc);

}  // namespace tailor
