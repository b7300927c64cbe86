#include "Scripts/Editor/TextureMaker.h"

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"

namespace tailor {

void TextureMaker::Awake() {
  manager = GetComponent<Manager>();
  cLoader = GetComponent<Content_Loader>();
}

void TextureMaker::Update() {
  GameObject* toggle = ChangeModeButton.Get();
  Manager* m = manager.Get();
  if (!toggle || !m) return;
  const bool show = m->NumberCategory < 2;
  if (toggle->activeSelf() != show) toggle->SetActive(show);
}

void TextureMaker::DumpFields(DumpWriter& w) const {
  w.Field("hasManager", static_cast<bool>(manager));
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
}

}  // namespace tailor
