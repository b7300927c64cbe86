#include "Scripts/Common/CaseObj.h"

#include <array>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Viewer/Lookbook_Manager.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

constexpr Color kTabIdle{0.68f, 0.68f, 0.69f, 1};
constexpr Color kStickerTabSelected{0.42f, 0.44f, 0.91f, 1};
constexpr Color kTabSelected{0, 0, 0, 1};

GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

void SetTextColor(GameObject* go, Color c) {
  if (Text* t = go ? go->GetComponent<Text>() : nullptr) t->color = c;
}

void SetChildImageColor(GameObject* go, int i, Color c) {
  if (GameObject* ch = Child(go, i))
    if (Image* img = ch->GetComponent<Image>()) img->color = c;
}

void SetChildActive(GameObject* go, int i, bool active) {
  if (GameObject* ch = Child(go, i)) ch->SetActive(active);
}

}  // namespace

const char* TypeCaseName(TypeCase t) {
  static const char* kNames[] = {"MASK",    "GROUP_TEXTURE",        "GROUP_STICKER", "GROUP_WRAPPER",  "GROUP_ALL_WRAPPERS",
                                 "TEXTURE", "STICKER",              "WRAPPER",       "UNSELECT_ALL_WRAPPER", "COLOR",
                                 "COLOR_SELECTOR", "COLOR_SHAPE",   "SHAPE",         "SEARCH_STICKER", "KEY",
                                 "LOOKBOOK", "SOCIAL",              "UPLOAD_TEXTURE", "SET_UPLOAD_TEXTURE"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < 19 ? kNames[i] : "?";
}

void CaseObj::Start() { anim = GetComponent<Animator>(); }

void CaseObj::Update() { AnimatorManager(); }

void CaseObj::FindCompanions() {
  manager = FindObjectOfType<Manager>();
  if (Manager* m = manager.Get()) {
    tMaker = m->GetComponent<TextureMaker>();
    cLoader = m->GetComponent<Content_Loader>();
  }
}

TexturePtr CaseObj::PictureTexture() const {
  const GameObject* picture = Child(gameObject(), 0);
  const Image* img = picture ? picture->GetComponent<Image>() : nullptr;
  return img && img->sprite ? img->sprite->texture : nullptr;
}

std::string CaseObj::TabText() const {
  const Text* t = gameObject()->GetComponent<Text>();
  return t ? t->text : std::string();
}

void CaseObj::NotAvailable(const char* tool, const char* ruTool) const {
  Log::Info(std::string(tool) + " is not available yet (" + TypeCaseName(CaseType) + " " + std::to_string(NumberCase) + ")");
  // The tap is answered on screen too, so it never looks like the app did not hear it.
  if (Manager* m = manager.Get()) m->ShowMessage(std::string(tool) + ": coming soon", std::string(ruTool) + ": скоро");
}

void CaseObj::AskForRewardedAd() {
  Manager* m = manager.Get();
  if (Ads_Runner* ads = m ? m->adsRunner.Get() : nullptr) {
    ads->ShowRewardedVideo(gameObject());
  } else {
    DisableAdsMode();  // no ads in this scene: nothing to wait for
  }
}

template <typename List>
void CaseObj::SwitchTab(const List& tabs) {
  for (const auto& tab : tabs) {
    GameObject* go = tab.Get();
    if (!go) continue;
    SetTextColor(go, kTabIdle);
    SetChildActive(go, 0, false);
    if (CaseObj* co = go->GetComponent<CaseObj>()) co->isSelected = false;
  }
  SetTextColor(gameObject(), kTabSelected);
  SetChildActive(gameObject(), 0, true);
  isSelected = true;
}

void CaseObj::SelectCase(bool isRealod) {
  FindCompanions();
  Content_Loader* cl = cLoader.Get();
  switch (CaseType) {
    case TypeCase::MASK:
      if (isAds) return AskForRewardedAd();
      if (Manager* m = manager.Get()) m->OpenEditTexture(NumberCase, NumberGroup);
      return;
    case TypeCase::GROUP_TEXTURE:
      if (isSelected || !cl) return;
      cl->GenerateTexture(TabText(), NumberCase, false);
      SwitchTab(cl->groupsTextures);
      return;
    case TypeCase::GROUP_STICKER:
      if ((isSelected && !isRealod) || !cl) return;
      for (const auto& tab : cl->groupsStickers) {
        GameObject* go = tab.Get();
        if (!go) continue;
        SetTextColor(go, kTabIdle);
        SetChildImageColor(go, 0, kTabIdle);
        go->transform()->SetLocalScale({1, 1, 0});
        if (CaseObj* co = go->GetComponent<CaseObj>()) co->isSelected = false;
      }
      SetTextColor(gameObject(), kStickerTabSelected);
      SetChildImageColor(gameObject(), 0, kStickerTabSelected);
      isSelected = true;
      return;
    case TypeCase::GROUP_WRAPPER:
    case TypeCase::GROUP_ALL_WRAPPERS:
      if (isSelected || !cl) return;
      cl->OpenWrapperGroup(CaseType == TypeCase::GROUP_WRAPPER ? NumberCase : 0);
      SwitchTab(cl->groupsWrappers);
      return;
    case TypeCase::TEXTURE:
      if (isAds) return AskForRewardedAd();
      if (TextureMaker* tm = tMaker.Get()) tm->SelectTexture(PictureTexture(), NumberCase, gameObject()->parent(), false);
      return;
    case TypeCase::STICKER: {
      if (isAds) return AskForRewardedAd();
      TextureMaker* tm = tMaker.Get();
      if (!tm || StickerJustPlaced()) return;
      // A cell whose picture did not load still goes to the painter, which answers with a message.
      const GameObject* picture = Child(gameObject(), 0);
      const Image* img = picture ? picture->GetComponent<Image>() : nullptr;
      // The tablet layout is told by its scene, as the layouts are one builder with two tables.
      const Scene* scene = SceneManager::GetActiveScene();
      const float s = scene && scene->name() == "Scene_IPad" ? 1.2f : 1.0f;
      GameObject* placed = nullptr;
      tm->SelectSticker(img ? img->sprite : nullptr, {0, 0}, NumberCase, placed, beltSprite, std::nullopt, Vector2{s, s});
      NotePlaced(placed);
      return;
    }
    case TypeCase::WRAPPER: {
      if (isAds) return AskForRewardedAd();
      if (isSelected || !cl) return;
      cl->UnselectAllWrapperCases();
      // Held together, so the sheet is read once and the faces are cut from it.
      std::array<TexturePtr, 6> pictures;
      const char* suffixes[6] = {"", "Front", "Back", "L Side", "R Side", "Up Side"};
      bool complete = true;
      for (size_t k = 0; k < pictures.size(); ++k) {
        pictures[k] = cl->GetWrapperSprite(_codeName + suffixes[k]);
        complete = pictures[k] != nullptr && complete;
      }
      if (!complete) return;  // the catalogue logged the missing picture
      if (TextureMaker* tm = tMaker.Get()) tm->SelectWripper({pictures.begin(), pictures.end()}, false);
      isSelected = true;
      return;
    }
    case TypeCase::UNSELECT_ALL_WRAPPER:
      if (cl) cl->UnselectAllWrapperCases();
      if (TextureMaker* tm = tMaker.Get()) tm->SelectWripper({}, true);
      return;
    case TypeCase::COLOR: {
      if (isSelected && !isRealod) return;
      if (TextureMaker* tm = tMaker.Get())
        if (GameObject* swatch = Child(gameObject(), 1))
          if (Image* img = swatch->GetComponent<Image>()) tm->SelectColor(img->color);
      SetChildActive(gameObject(), 0, true);
      isSelected = true;
      if (GameObject* parent = gameObject()->parent())
        for (int i = 0; i < parent->childCount(); ++i) {
          GameObject* sibling = parent->GetChild(i);
          if (sibling == gameObject()) continue;
          CaseObj* co = sibling->GetComponent<CaseObj>();
          if (co && co->CaseType == TypeCase::COLOR_SELECTOR) continue;
          SetChildActive(sibling, 0, false);
          if (co) co->isSelected = false;
        }
      return;
    }
    case TypeCase::COLOR_SELECTOR:
      return;
    case TypeCase::COLOR_SHAPE:
      if (ColorShape_Manager* shapes = ShapesOfGrandparent())
        if (GameObject* colour = Child(gameObject(), 0))
          if (Image* img = colour->GetComponent<Image>()) shapes->SetTargetColor(img->color);
      return;
    case TypeCase::SHAPE: {
      ColorShape_Manager* shapes = ShapesOfGrandparent();
      TextureMaker* tm = tMaker.Get();
      if (!shapes || !tm || StickerJustPlaced()) return;  // a shape is a sticker: one per tap
      GameObject* placed = nullptr;
      tm->SelectSticker(shapes->GetShapeSprite(NumberCase), {0, 0}, NumberCase, placed, nullptr);
      NotePlaced(placed);
      shapes->SetStickerColor(placed);
      shapes->SetTargetColor(shapes->targetColor);
      return;
    }
    case TypeCase::SEARCH_STICKER:
      // A second tap while this picture is still on its way would place it twice.
      if (bigImage_.Running()) return;
      if (StickerJustPlaced()) return;
      bigImage_ = StartCoroutine(GetBigImageCoroutine());
      return;
    case TypeCase::KEY:
      if (StickersPanel_Manager* sp = spManager.Get()) sp->SetKeyInInputSearch(_keyName);
      return;
    case TypeCase::LOOKBOOK:
      if (isAds) return;
      if (Lookbook_Manager* lb = lookbook.Get()) lb->StartCoroutine(lb->SelectItem(Info.file_url, isSelected, NumberCase));
      return;
    case TypeCase::SOCIAL:
      // A link the opener refuses or cannot open (it logs why) is said on screen, so the tap
      // is never silently lost.
      if (!UrlOpener::Open(_urlSocial))
        if (Manager* m = manager.Get()) m->ShowMessage("This link cannot be opened", "Не удалось открыть ссылку");
      return;
    case TypeCase::UPLOAD_TEXTURE:
      if (TextureMaker* tm = tMaker.Get()) tm->PickOtherImage(0);
      return;
    case TypeCase::SET_UPLOAD_TEXTURE:
      if (TextureMaker* tm = tMaker.Get()) tm->SelectTexture(PictureTexture(), -1, gameObject()->parent(), false);
      return;
  }
}

void CaseObj::NotePlaced(GameObject* sticker) {
  if (!sticker) return;
  lastPlaced_ = sticker;
  stickerPlacedAt_ = Time::timeAsDouble;
}

bool CaseObj::StickerJustPlaced() const {
  // Once the user has done something with that sticker (confirmed, deleted, chosen another), a
  // new tap is a new choice however soon it comes.
  const GameObject* s = lastPlaced_.Get();
  const StickerObj_Manager* sm = s ? s->GetComponent<StickerObj_Manager>() : nullptr;
  return sm && sm->isActive && Time::timeAsDouble - stickerPlacedAt_ < kStickerTapGuard;
}

ColorShape_Manager* CaseObj::ShapesOfGrandparent() const {
  GameObject* parent = gameObject()->parent();
  GameObject* grand = parent ? parent->parent() : nullptr;
  ColorShape_Manager* m = grand ? grand->GetComponent<ColorShape_Manager>() : nullptr;
  if (!m) Log::Error(std::string("No colour shapes for ") + TypeCaseName(CaseType) + " " + std::to_string(NumberCase));
  return m;
}

void CaseObj::Set_StickersPanelManager(StickersPanel_Manager* sp, const std::string& key) {
  spManager = sp;
  _keyName = key;
}

void CaseObj::OnDisable() { ReleaseWaitPanel(); }

void CaseObj::OnDestroy() { ReleaseWaitPanel(); }

// The download routine ends with the cell when the cell goes (a new search clears the results)
// or is hidden: the wait panel it showed goes with it.
void CaseObj::ReleaseWaitPanel() {
  if (GameObject* p = waitShown_.Get()) p->SetActive(false);
  waitShown_ = {};
}

Coroutine CaseObj::GetBigImageCoroutine() {
  Manager* m = manager.Get();
  waitShown_ = m ? m->WaitPanel : Ref<GameObject>();
  if (GameObject* p = waitShown_.Get()) p->SetActive(true);
  auto req = WebRequest::GetTexture(_urlBigImage, PictureBudgets::Sticker);
  req->SendWebRequest();
  co_await Await(*req);
  ReleaseWaitPanel();
  if (req->result() == WebResult::Success && req->texture()) {
    if (TextureMaker* tm = tMaker.Get()) {
      GameObject* placed = nullptr;
      tm->SelectSticker(Sprite::Create(req->texture()), {0, 0}, NumberCase, placed, beltSprite);
      NotePlaced(placed);
    }
    co_return;
  }
  if (req->result() == WebResult::ConnectionError) {
    Log::Error(req->error());
  } else {
    Log::Info("Search sticker not placed: " + Log::Printable(req->error()));
  }
  // The wait panel came and went: the tap is answered, so it does not look unheard.
  if (Manager* mg = manager.Get()) mg->ShowMessage("This sticker did not load", "Этот стикер не загрузился");
}

void CaseObj::DisableAdsMode() {
  isAds = false;
  switch (CaseType) {
    case TypeCase::MASK:
      SetChildActive(Child(gameObject(), 1), 0, true);
      SetChildActive(Child(gameObject(), 1), 1, false);
      if (!manager) FindCompanions();
      if (Manager* m = manager.Get()) m->isShowFullscreen = 2;
      SelectCase(false);
      return;
    case TypeCase::TEXTURE:
    case TypeCase::STICKER:
    case TypeCase::WRAPPER:
      SetChildActive(gameObject(), 1, false);
      SelectCase(false);
      return;
    default:
      return;
  }
}

void CaseObj::AnimatorManager() {
  Animator* a = anim.Get();
  if (!a) return;
  switch (CaseType) {
    case TypeCase::TEXTURE:
    case TypeCase::WRAPPER:
    case TypeCase::SET_UPLOAD_TEXTURE:
      a->SetBool("isSelected", isSelected);
      return;
    case TypeCase::UNSELECT_ALL_WRAPPER:
      if (!tMaker) tMaker = FindObjectOfType<TextureMaker>();
      // Selected exactly while no wrapper is shown; without a wrapper layer none ever is.
      {
        const TextureMaker* tm = tMaker.Get();
        const RawImage* layer = tm ? tm->WrapperImages.Get() : nullptr;
        a->SetBool("isSelected", !(layer && layer->texture));
      }
      return;
    default:
      return;
  }
}

void CaseObj::DumpFields(DumpWriter& w) const {
  w.Field("NumberCase", NumberCase);
  w.Field("NumberGroup", NumberGroup);
  w.Field("CaseType", TypeCaseName(CaseType));
  w.Field("isSelected", isSelected);
  w.Field("isAds", isAds);
  if (!_codeName.empty()) w.Field("_codeName", _codeName);
  if (!_keyName.empty()) w.Field("_keyName", _keyName);
  if (!_urlBigImage.empty()) w.Field("_urlBigImage", _urlBigImage);
  if (beltSprite) w.Field("hasBelt", true);
}

}  // namespace tailor
