/*
 * Fills the start scene with one object that carries the StartLoader component.
 */
#include "Scenes/StartScene.h"

#include "Scripts/Startup/StartLoader.h"
#include "engine/core/Scene.h"

namespace tailor {

void BuildStartScene(Scene&) {
  GameObject* start = GameObject::Create("Start");
  start->AddComponent<StartLoader>();
}

}  // namespace tailor
