// Gallery pictures: the permission check, the pick, and the picture chosen becoming the paint or
// a sticker.
#include <string>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Animator.h"

namespace tailor {

namespace {
// Any format other than RGB24 is named RGBA32 in the log.
const char* FormatName(TextureFormat f) { return f == TextureFormat::RGB24 ? "RGB24" : "RGBA32"; }

// What the user reads when a chosen file gives no picture.
void TellWhy(Messages* m, GalleryLoadError e) {
  if (!m) return;
  switch (e) {
    case GalleryLoadError::NotAnImage:
      return m->Show("This file is not a PNG or JPEG picture", "Этот файл не картинка PNG или JPEG");
    case GalleryLoadError::TooLarge:
      return m->Show("This picture is too large to open", "Эта картинка слишком большая");
    case GalleryLoadError::Damaged:
      return m->Show("This picture is damaged and cannot be opened", "Картинка повреждена и не открывается");
    case GalleryLoadError::Unreadable:
    case GalleryLoadError::None:
      // None shares the general message, so a failed load that carries no specific error still
      // tells the user something.
      return m->Show("This picture cannot be read", "Не удалось прочитать картинку");
  }
}
}  // namespace

// Starts a pick that finishes later in OnPickedPath. The mode is kept in a member because the
// gallery answers through a callback that carries only the path. A _type of 1 makes the picture a
// sticker; any other value makes it the paint.
void TextureMaker::PickOtherImage(int _type) {
  pickImageMode = _type == 1 ? PickImageMode::STICKER : PickImageMode::TEXTURE;
  Gallery& gallery = Gallery::Instance();
  switch (gallery.CheckReadPermission()) {
    case GalleryPermission::Denied:
      Log::Info("...............::: Denied :::...............");
      // The notice stays open until ClosePermissionNotice hides it, and no pick is started.
      if (GameObject* notice = notificationPermission.Get()) {
        notice->SetActive(true);
        if (Animator* a = notice->GetComponent<Animator>()) a->Play("open");
      }
      return;
    case GalleryPermission::Granted: {
      Log::Info("...............::: Granted :::...............");
      // The callback may run long after this method has returned, so it captures a Ref instead of
      // `this` and resolves it again; if the maker is gone by then, the answer is dropped.
      Ref<TextureMaker> self(this);
      gallery.GetImageFromGallery(
          [self](std::optional<std::string> path) {
            if (TextureMaker* tm = self.Get()) tm->OnPickedPath(path);
          },
          "", "image/*");
      return;
    }
    case GalleryPermission::ShouldAsk:
      // The user answers, then taps again.
      Log::Info("...............::: ShouldAsk :::...............");
      gallery.RequestReadPermission();
      return;
  }
}

// Takes the gallery's answer. No path means nothing was picked, so it is only logged, with no
// message to the user. A picture that fails to load returns before the paint or the stickers are
// touched.
void TextureMaker::OnPickedPath(const std::optional<std::string>& path) {
  if (!path) {
    Log::Info("...............::: path is null :::...............");
    return;
  }
  const GalleryImage picture = Gallery::Instance().LoadImageAtPath(*path);
  if (!picture) {
    Log::Error("...:::Couldn't load texture from " + Log::Printable(*path) + " :::...");
    // The detailed reason goes to the log, while the user gets the short text that TellWhy chooses
    // from the error kind.
    Log::Error("Gallery: " + picture.reason);
    TellWhy(messages.Get(), picture.error);
    return;
  }
  const TexturePtr& texture = picture.texture;
  Log::Info(std::string("...:::Texture info: ") + FormatName(texture->Format()) + " :::...");
  const SpritePtr sprite = Sprite::Create(texture);  // the whole picture, pivot at its centre
  if (pickImageMode == PickImageMode::STICKER) {
    GameObject* placed = nullptr;
    // The position {0, 0} counts as "not given" in SelectSticker, so the sticker stays where its
    // template puts it. `placed` remains null if no sticker was made, and the callback below is
    // then skipped.
    SelectSticker(sprite, {0, 0}, std::nullopt, placed, nullptr);
    if (placed && onPictureSticker) onPictureSticker(placed, texture);
  } else {
    SelectTexture(texture, std::nullopt, nullptr, true);
    if (Content_Loader* cl = cLoader.Get()) {
      cl->UploadedTexture = texture;
      cl->GenerateTexture("", 0, true);
    }
  }
  Log::Info("...............::: end :::...............");
}

void TextureMaker::OpenPictureSettings() {
  // OpenSettingsDevices returns no result and does nothing but log when settings can't be opened,
  // so the same condition is read here to decide on the message.
  const bool canOpen = Gallery::Instance().CanOpenSettings();
  OpenSettingsDevices();
  if (!canOpen)
    if (Messages* m = messages.Get()) m->Show("There are no settings to open here", "Здесь нет настроек, которые можно открыть");
}

void TextureMaker::ClosePermissionNotice() {
  GameObject* notice = notificationPermission.Get();
  if (!notice || !notice->activeSelf()) return;
  if (Animator* a = notice->GetComponent<Animator>()) a->Play("close");
  // Deactivating the notice at once would cut off its "close" animation, so it is hidden 0.3 s
  // later.
  StartCoroutine(Extensions::SetActiveDelay(notice, false, 0.3f));
}

}  // namespace tailor
