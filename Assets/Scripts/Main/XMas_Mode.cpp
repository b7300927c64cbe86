/*
 * One call switches hats, snow and the toggle's colour together, skipping empty references, then
 * records the state that shown() reports.
 */
#include "Scripts/Main/XMas_Mode.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace tailor {

void XMas_Mode::ModeHandler(bool isEnable) {
  for (auto* list : {&Xmas_Hats, &ParticleSnowfall})
    for (const Ref<GameObject>& g : *list)
      if (GameObject* o = g.Get()) o->SetActive(isEnable);
  if (Image* mark = toggleMark.Get()) mark->color = isEnable ? toggleOn : toggleOff;
  shown_ = isEnable;
}

}  // namespace tailor
