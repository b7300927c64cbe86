#include "Scripts/Editor/TextureMaker.h"

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Image.h"

namespace tailor {

const char* DrawModeName(DrawMode m) {
  switch (m) {
    case DrawMode::FRONT: return "FRONT";
    case DrawMode::BACK: return "BACK";
    case DrawMode::SIDE: return "SIDE";
  }
  return "?";
}

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get()) g->SetActive(active);
}
}  // namespace

void TextureMaker::Awake() {
  manager = GetComponent<Manager>();
  cLoader = GetComponent<Content_Loader>();
  if (GameObject* example = stickerObjectExample.Get()) selectedStickerParent = example->parent();
}

void TextureMaker::OnEnable() {
  if (!adsRunner) adsRunner = FindObjectOfType<Ads_Runner>();
  SetActive(charOptionsSide.TextureCamerasObj, false);
  SetActive(charOptionsBack.TextureCamerasObj, false);
  SetActive(charOptionsFront.TextureCamerasObj, false);
}

void TextureMaker::_DrawMode(DrawMode v) {
  temp_DrawMode = v;
  SetActive(charOptionsSide.TextureCamerasObj, v == DrawMode::SIDE);
  SetActive(charOptionsBack.TextureCamerasObj, v == DrawMode::BACK);
  SetActive(charOptionsFront.TextureCamerasObj, v == DrawMode::FRONT);
  Manager* m = manager.Get();
  if (m && v != DrawMode::SIDE)
    if (Image* preview = m->bodyPreviewMask.Get())
      preview->sprite = v == DrawMode::BACK ? m->backLoadedImage : m->firstLoadedImage;
  SetActive(faceImage, v == DrawMode::FRONT);
}

void TextureMaker::ChangeDrawMode() {}
void TextureMaker::ClickPart(const std::string&) {}
void TextureMaker::DrawPart(GameObject*, const std::string&, int, bool) {}
void TextureMaker::SelectTexture(const TexturePtr&, std::optional<int>, GameObject*, bool) {}

void TextureMaker::SelectColor(Color _color) {
  auto tex = Texture::CreateUninitialized(100, 100);
  const Color32 c = _color.ToColor32();
  Color32* px = tex->Data();
  for (int i = 0; i < 100 * 100; ++i) px[i] = c;
  tex->Apply();
  textureSelected = tex;
}

void TextureMaker::SelectWripper(const std::vector<TexturePtr>&, bool) {}
void TextureMaker::ClearCanvasTexture() {}

void TextureMaker::ClearMeshIntoTexure() {
  for (const auto& m : {MaterialBody, MaterialLegs, MaterialHands})
    if (m) m->SetTexture("_MainTex", clearTexture);
}

void TextureMaker::TextureLoadProgress(bool isActive) {
  GameObject* w = waitPanel.Get();
  if (w && w->activeSelf() != isActive) w->SetActive(isActive);
}

void TextureMaker::Update() {
  TextureLoadProgress(false);  // the gallery picker's busy state joins here
  GameObject* toggle = ChangeModeButton.Get();
  Manager* m = manager.Get();
  if (!toggle || !m) return;
  const bool show = m->NumberCategory < 2;
  if (toggle->activeSelf() != show) toggle->SetActive(show);
}

void TextureMaker::DumpFields(DumpWriter& w) const {
  w.Field("hasManager", static_cast<bool>(manager));
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
  w.Field("_DrawMode", DrawModeName(temp_DrawMode));
  w.Field("hasPaint", static_cast<bool>(textureSelected));
  w.Field("hasWrapper", !textureWrapper.empty());
}

}  // namespace tailor
