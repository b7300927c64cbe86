#include "Scripts/Main/Manager.h"

#include <limits>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace tailor {

void Manager::Awake() {
  Application::targetFrameRate = 60;
  if (!RateUsWindow) Log::Error("Добавить окно оцените нас для Android");

  // The rate-us window shows itself once, at the second start.
  int session = 1;
  if (Settings::HasKey("session")) {
    const int stored = Settings::GetInt("session");
    if (stored == 1 && RateUsWindow) RateUsWindow->SetActive(true);
    session = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;  // a stored count may be anything
  }
  Settings::SetInt("session", session);

  if (TutorialPanels.size() > 0 && TutorialPanels[0]) TutorialPanels[0]->SetActive(false);
  if (TutorialPanels.size() > 1 && TutorialPanels[1]) TutorialPanels[1]->SetActive(true);

  cLoader = GetComponent<Content_Loader>();
  tMaker = GetComponent<TextureMaker>();
  ShadowEffectManager.manager = this;
}

void Manager::Update() {
  ShadowEffectManager.Shadow_AnimatorManager(isActiveShadow);
  ShadowEffectManager.ChangeBlendShadowButton(isActiveShadow);
}

void Manager::ShadowHandler() {
  if (ShadowEffectManager.isReadyShadow) isActiveShadow = !isActiveShadow;
}

void Manager::DumpFields(DumpWriter& w) const {
  w.Field("NumberCategory", NumberCategory);
  w.Field("isShowFullscreen", isShowFullscreen);
  w.Field("isActiveShadow", isActiveShadow);
  w.Field("numberTypeEditor", numberTypeEditor);
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
  w.Field("hasTextureMaker", static_cast<bool>(tMaker));
}

}  // namespace tailor
