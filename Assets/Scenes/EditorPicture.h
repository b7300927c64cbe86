#pragma once
// The editor's ways to the user's own pictures: the sticker panel's "button: My picture" and
// the gallery permission notice over the editor ("PermissionNotice", with "button: Open
// settings" and "button: Close"), bound to the painter.
namespace tailor {

class GameObject;
class Localization;
class TextureMaker;
struct LayoutMetrics;

void BuildPictureControls(GameObject* editorWindow, const LayoutMetrics& m, Localization* loc, TextureMaker* maker);

}  // namespace tailor
