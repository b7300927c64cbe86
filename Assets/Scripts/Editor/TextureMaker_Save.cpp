// Saving: the build in export mode, the PNG stored in the kind's gallery album, the result
// window (the saved picture, or the notice that the gallery refused) and the interstitial.
#include <string>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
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
  if (!HasSomethingToSave()) {
    // An untouched design would be a fully clear file: say so and write nothing.
    if (Messages* ms = messages.Get()) ms->Show("Paint something first", "Сначала раскрасьте что-нибудь");
    return;
  }
  StartCoroutine(SaveRoutine());
}

bool TextureMaker::HasSomethingToSave() const {
  if (!textureWrapper.empty()) return true;
  for (const auto& s : AllStickersObject)
    if (s) return true;  // stickers and belts alike
  // A painted part shows its paint layer in the front and the back views.
  for (const CharOptions* v : {&charOptionsFront, &charOptionsBack})
    for (const auto* list : {&v->PartsBody, &v->Parts_lHand, &v->Parts_rHand, &v->Parts_lLeg, &v->Parts_rLeg,
                             &v->PartAdditional})
      for (const auto& holder : *list) {
        GameObject* h = holder.Get();
        if (h && h->childCount() > 0 && h->GetChild(0)->activeSelf()) return true;
      }
  return false;
}

void TextureMaker::SaveFailed(const char* why) {
  Log::Error(std::string("SaveTexture: ") + why);
  isSaving = false;
  TextureLoadProgress(false);
  if (Messages* ms = messages.Get()) ms->Show("Couldn't build the design, try again", "Не удалось собрать дизайн, попробуйте ещё раз");
}

Coroutine TextureMaker::SaveRoutine() {
  isSaving = true;
  TextureLoadProgress(true);
  const int kind = session ? session->NumberCategory : 0;
  // A selected sticker joins the part renders only once released, as the 3D view does it.
  UnselectedStickers(nullptr);
  // A build that ends without a picture must not leave the previous design to be saved.
  createdTexture.reset();
  co_await CreateTexture(kind, true);
  auto built = [this] { return createdTexture && !createdTexture->Empty(); };
  if (!built()) co_return SaveFailed("the build left no image");

  // The build's last frame already holds the side captures and the composition; the encoding
  // and the gallery write take the next one, so that no frame carries both.
  co_await NextFrame();
  if (!built()) co_return SaveFailed("the build left no image");
  const std::vector<uint8_t> png = ImageCodec::EncodePng(*createdTexture);
  if (png.empty()) co_return SaveFailed("the image could not be encoded");
  const int n = Random::Range(0, 100);
  const GalleryPermission permission = Gallery::Instance().SaveImageToGallery(png, SaveAlbum(kind), WithNumber(SaveFileName(kind), n));
  const bool granted = std::string(ToString(permission)) == "Granted";

  GameObject* window = savedWindow.Get();
  saveWindowClosing_ = false;
  // A message still showing from before (say, "Paint something first") would sit over the result.
  if (Messages* ms = messages.Get()) ms->Hide();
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
    // The user sees "Saved" first: the ad comes after a moment, or as soon as the window is closed.
    interstitialPending_ = true;
    StartCoroutine(InterstitialAfterResult());
  }
  isSaving = false;
  TextureLoadProgress(false);
}

Coroutine TextureMaker::InterstitialAfterResult() {
  co_await Seconds(kResultBeforeAd);
  ShowPendingInterstitial();
}

void TextureMaker::ShowPendingInterstitial() {
  if (!interstitialPending_) return;
  interstitialPending_ = false;
  if (Ads_Runner* ads = adsRunner.Get()) ads->ShowInterstitial();
}

bool TextureMaker::SaveTakesBackKey() {
  if (isSaving) return true;  // the build is switching the views: leaving now would lose the save
  GameObject* window = savedWindow.Get();
  if (!window || !window->activeSelf()) return false;
  CloseSaveWindow();  // the result window is what the key closes, never the editor behind it
  return true;
}

void TextureMaker::OpenSettingsDevices() {
  Log::Info("Settings opened");
  Gallery& g = Gallery::Instance();
  if (g.CanOpenSettings()) g.OpenSettings();
}

void TextureMaker::CloseSaveWindow() {
  SetActive(charOptionsFront.TextureCamerasObj.Get(), true);
  GameObject* window = savedWindow.Get();
  if (!window || saveWindowClosing_) return;
  saveWindowClosing_ = true;
  if (Animator* a = window->GetComponent<Animator>()) a->Play("close");
  StartCoroutine(Extensions::SetActiveDelay(window, false, 0.5f));
  ShowPendingInterstitial();
}

}  // namespace tailor
