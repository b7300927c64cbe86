#pragma once
// Registers the app's scenes: "Scene_Start", "Scene_iPhone", "Scene_IPad".

namespace tailor {

void RegisterAppScenes();

}  // namespace tailor
