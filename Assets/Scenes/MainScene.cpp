#include "Scenes/MainScene.h"

#include "Scenes/LayoutMetrics.h"
#include "Scripts/Content_Loader.h"
#include "Scripts/Manager.h"
#include "Scripts/TextureMaker.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
GameObject* Panel(const char* name, GameObject* parent, bool active = true) {
  GameObject* go = GameObject::Create(name, parent);
  go->rectTransform()->Stretch();
  go->SetActive(active);
  return go;
}
}  // namespace

void BuildMainScene(Scene&, const LayoutMetrics& m) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->rectTransform()->SetSizeDelta(m.referenceResolution);
  canvas->rectTransform()->SetLocalPosition({m.referenceResolution.x / 2, m.referenceResolution.y / 2, 0});

  Panel("LoadingWindow", canvas);
  Panel("MainWindow", canvas, false);
  GameObject* tutorial = Panel("TutorialPanels", canvas);
  GameObject* tut0 = Panel("TutorialPanel0", tutorial);
  GameObject* tut1 = Panel("TutorialPanel1", tutorial, false);
  GameObject* rateUs = Panel("RateUsWindow", canvas, false);

  GameObject* main = GameObject::Create("Main", nullptr, false);
  auto* manager = main->AddComponent<Manager>();
  main->AddComponent<Content_Loader>();
  main->AddComponent<TextureMaker>();
  manager->RateUsWindow = rateUs;
  manager->TutorialPanels = {tut0, tut1};
}

}  // namespace tailor
