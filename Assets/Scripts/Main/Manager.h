#pragma once
// The main scene's controller: windows, tabs, menus and the small screen state others read.
// This first cut covers start-up: the session counter, the rate-us window at the second start
// and the tutorial panels; navigation arrives with the main screen.
#include <vector>

#include "Scripts/Editor/LoadShadowEffect.h"
#include "engine/core/Component.h"

namespace tailor {

class Content_Loader;
class TextureMaker;

class Manager : public Component {
  TAILOR_COMPONENT(Manager)
 public:
  void Awake() override;
  void DumpFields(DumpWriter& w) const override;
  void Update() override;

  // The shading button: flips the shading when the design has a sheet.
  void ShadowHandler();

  Ref<GameObject> RateUsWindow;
  // The fade panel over the main canvas and the main (home) window.
  Ref<class Animator> BlackPanel_MainCanvas;
  Ref<GameObject> mainWindow;
  std::vector<Ref<GameObject>> TutorialPanels;

  Ref<Content_Loader> cLoader;
  Ref<TextureMaker> tMaker;
  Ref<class Ads_Runner> adsRunner;

  int NumberCategory = 0;
  int isShowFullscreen = 2;
  bool isActiveShadow = false;
  int numberTypeEditor = 0;
  LoadShadowEffect ShadowEffectManager;
};

}  // namespace tailor
