// Saving: the build in export mode, the PNG stored in the kind's gallery album, the result
// window (the saved picture, or the notice that the gallery refused) and the interstitial.
#include <string>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Editor/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Sprite.h"
#include "engine/io/ImageCodec.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"

namespace tailor {

namespace {
void SetActive(GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
GameObject* Child(GameObject* g, int i) { return g && i < g->childCount() ? g->GetChild(i) : nullptr; }

std::string WithNumber(const char* pattern, int n) {
  std::string s = pattern;
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
  return s;
}
}  // namespace

const char* TextureMaker::SaveAlbum(int numberCategory) {
  return numberCategory == 2 ? "My T-Shirt from Roblox" : "My Skins from Roblox";
}

const char* TextureMaker::SaveFileName(int numberCategory) { return numberCategory == 2 ? "tShirt{0}.PNG" : "Skin{0}.png"; }

void TextureMaker::SaveTexture() {
  if (isSaving) return;  // the overlay takes the taps; a second start would only repeat the build
  StartCoroutine(SaveRoutine());
}

Coroutine TextureMaker::SaveRoutine() {
  isSaving = true;
  TextureLoadProgress(true);
  const int kind = manager ? manager->NumberCategory : 0;
  co_await CreateTexture(kind, true);
  // A T-shirt build always leaves its picture; without one there is nothing to encode either.
  if (!createdTexture) {
    isSaving = false;
    TextureLoadProgress(false);
    co_return;
  }

  // The build's last frame already holds the side captures and the composition; the encoding
  // and the gallery write take the next one, so that no frame carries both.
  co_await NextFrame();
  if (!createdTexture) {
    isSaving = false;
    TextureLoadProgress(false);
    co_return;
  }
  const std::vector<uint8_t> png = ImageCodec::EncodePng(*createdTexture);
  const int n = Random::Range(0, 100);
  const GalleryPermission permission = Gallery::Instance().SaveImageToGallery(png, SaveAlbum(kind), WithNumber(SaveFileName(kind), n));
  const bool granted = std::string(ToString(permission)) == "Granted";

  GameObject* window = savedWindow.Get();
  SetActive(window, true);
  if (Animator* a = window ? window->GetComponent<Animator>() : nullptr) a->Play("open");
  SetActive(charOptionsFront.TextureCamerasObj.Get(), false);
  SetActive(charOptionsBack.TextureCamerasObj.Get(), false);
  GameObject* success = Child(window, 0);
  GameObject* failure = Child(window, 1);
  SetActive(success, granted);
  SetActive(failure, !granted);
  if (granted) {
    if (Image* preview = [&]() -> Image* {
          GameObject* g = Child(Child(success, 0), 0);
          return g ? g->GetComponent<Image>() : nullptr;
        }())
      preview->sprite = Sprite::Create(createdTexture);  // the whole picture, pivot at its centre
    if (Ads_Runner* ads = adsRunner.Get()) ads->ShowInterstitial();
  }
  isSaving = false;
  TextureLoadProgress(false);
}

void TextureMaker::OpenSettingsDevices() {
  Log::Info("Settings opened");
  Gallery& g = Gallery::Instance();
  if (g.CanOpenSettings()) g.OpenSettings();
}

void TextureMaker::CloseSaveWindow() {
  SetActive(charOptionsFront.TextureCamerasObj.Get(), true);
  GameObject* window = savedWindow.Get();
  if (!window) return;
  if (Animator* a = window->GetComponent<Animator>()) a->Play("close");
  StartCoroutine(Extensions::SetActiveDelay(window, false, 0.5f));
}

}  // namespace tailor
