/*
 * Ties each scene name to a lambda that builds it; the phone and tablet scenes share
 * BuildMainScene and differ only in the LayoutMetrics passed.
 */
#include "Scenes/Scenes.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/MainScene.h"
#include "Scenes/StartScene.h"
#include "engine/core/Scene.h"

namespace tailor {

void RegisterAppScenes() {
  SceneManager::Register("Scene_Start", [](Scene& s) { BuildStartScene(s); });
  SceneManager::Register("Scene_iPhone", [](Scene& s) { BuildMainScene(s, LayoutMetrics::Phone()); });
  SceneManager::Register("Scene_IPad", [](Scene& s) { BuildMainScene(s, LayoutMetrics::Tablet()); });
}

}  // namespace tailor
