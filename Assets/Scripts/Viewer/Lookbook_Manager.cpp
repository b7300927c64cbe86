/*
 * Search results arrive in pages that are appended to one of three lists, and each list's grid
 * binds its cells to records by number. Choosing a tab asks for its first page once; after that
 * Update watches the scroll position and asks for more at the bottom. A tapped design is
 * downloaded, checked for size and set on the avatar's materials, and targetTexture keeps it for
 * saving. numberSlider, the current tab, decides which list scrolls and which materials are
 * dressed. The 3D viewer is borrowed to turn a lookbook model and given its own model back
 * afterwards.
 */
#include "Scripts/Viewer/Lookbook_Manager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Startup/AppSetup.h"
#include "Scripts/Viewer/PoseAnimator.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/UrlPath.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

// Compared with GameObject names in ButtonSwither, so it must match the name of model 0 letter for
// letter, spelling included.
constexpr const char* kStandardModel = "Roblox standart char";

// Gives null for a null parent or an index out of range, so lookups can be chained and the result
// passed straight to SetActive.
GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

// Skips objects already in the wanted state, which lets Update call it every frame without
// switching anything again.
void SetActive(GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// The animator sits on the model's first child, not on the model itself; a model without one gives
// null.
PoseAnimator* ControllerOf(GameObject* model) {
  GameObject* rig = Child(model, 0);
  return rig ? rig->GetComponent<PoseAnimator>() : nullptr;
}

}  // namespace

// Cuts the key at each asterisk and encodes the pieces between. "*Shirt*" gives an empty piece,
// "*", "Shirt", "*" and a last empty piece, so it comes out unchanged.
std::string Lookbook_Manager::EncodePathSegment(const std::string& key) {
  // The asterisks are the service's wildcards and go as they are; the rest as any outside text.
  std::string out;
  size_t from = 0;
  for (size_t star = key.find('*'); ; star = key.find('*', from)) {
    out += UrlPath::EncodeSegment(std::string_view(key).substr(from, star == std::string::npos ? std::string::npos : star - from));
    if (star == std::string::npos) break;
    out += '*';
    // After a trailing asterisk this equals key.size(), which substr still accepts as an empty
    // rest.
    from = star + 1;
  }
  return out;
}

// List 2 wants a 128 x 128 picture and the other lists the full template. The match must be exact:
// a 256 x 256 T-shirt picture is refused with "the design is 256 x 256, not 128 x 128".
std::string Lookbook_Manager::CheckDesign(const Texture& tex, int list) {
  const int w = tex.Width(), h = tex.Height();
  const bool tshirt = list == 2;
  const int wantW = tshirt ? kTShirtSide : Extensions::kTemplateWidth;
  const int wantH = tshirt ? kTShirtSide : Extensions::kTemplateHeight;
  if (w == wantW && h == wantH) return {};
  return "the design is " + std::to_string(w) + " x " + std::to_string(h) + ", not " + std::to_string(wantW) +
         " x " + std::to_string(wantH);
}

// The grids come first, so that the first page asked for by SelectSlider finds them ready.
void Lookbook_Manager::Awake() {
  SetUpGrids();
  SelectSlider(0);
}

// Null for a bad list number, an unset list object or a list without a grid; callers test for it.
RecyclingGrid* Lookbook_Manager::Grid(int list) const {
  if (list < 0 || list >= kLists) return nullptr;
  RectTransform* rt = sliderObjects[static_cast<size_t>(list)].Get();
  return rt ? rt->gameObject()->GetComponent<RecyclingGrid>() : nullptr;
}

// Runs once, from Awake or from the first page that arrives, whichever comes first; the flag keeps
// later pages from setting the callbacks and count again.
void Lookbook_Manager::SetUpGrids() {
  if (gridsSetUp_) return;
  gridsSetUp_ = true;
  Ref<Lookbook_Manager> self(this);
  for (int i = 0; i < kLists; ++i) {
    RectTransform* rt = sliderObjects[static_cast<size_t>(i)].Get();
    if (!rt) continue;
    GameObject* list = rt->gameObject();
    RecyclingGrid* rg = list->GetComponent<RecyclingGrid>();
    if (!rg) {
      // A list the scene gave no grid of its own: every design gets a cell.
      rg = list->AddComponent<RecyclingGrid>();
      rg->scroll = sliderComponent;
    }
    rg->cellTemplate = Child(list, 0);
    // The callbacks hold a Ref instead of a bare this and look it up on every call, so a grid that
    // outlives the lookbook calls into nothing.
    rg->bind = [self, i](GameObject* cell, int item) {
      if (Lookbook_Manager* l = self.Get()) l->BindDesign(i, cell, item);
    };
    rg->unbind = [self](GameObject* cell, int) {
      if (Lookbook_Manager* l = self.Get()) l->UnbindDesign(cell);
    };
    rg->SetCount(static_cast<int>(designs_[static_cast<size_t>(i)].size()));
  }
}

// Fills a cell for design `item`. Cells are reused, so everything that depends on the design is
// written each time, including the selected mark, which is read back from selected_. Child 0 holds
// the picture, child 1 is the wait mark and child 2 the selected mark.
void Lookbook_Manager::BindDesign(int list, GameObject* cell, int item) {
  const auto& records = designs_[static_cast<size_t>(list)];
  if (item < 0 || item >= static_cast<int>(records.size())) return;
  const ImageInfo& info = records[static_cast<size_t>(item)];
  cell->name = "obj" + std::to_string(item);
  const bool selected = selected_[static_cast<size_t>(list)] == item;
  // CaseObj carries what a tap needs to know; isSelected has to agree with the mark shown on child
  // 2.
  if (CaseObj* co = cell->GetComponent<CaseObj>()) {
    co->CaseType = TypeCase::LOOKBOOK;
    co->NumberCase = item;
    co->NumberGroup = list;
    co->Info = info;
    co->isSelected = selected;
  }
  SetActive(Child(cell, 2), selected);
  // The wait mark goes once the thumbnail is asked for (or has failed).
  SetActive(Child(cell, 1), false);
  Ref<Lookbook_Manager> self(this);
  const TexturePtr picture =
      thumbnails_.Want(this, info.thumbnail_url, list * kMaxDesignsPerList + item, [self](int key, const TexturePtr& t) {
        Lookbook_Manager* l = self.Get();
        RecyclingGrid* rg = l ? l->Grid(key / kMaxDesignsPerList) : nullptr;
        if (GameObject* now = rg ? rg->CellOf(key % kMaxDesignsPerList) : nullptr) l->ShowThumbnail(now, t);
      });
  ShowThumbnail(cell, picture);
}

// Clearing the texture also hides its holder, so the next design never starts with this one's
// picture.
void Lookbook_Manager::UnbindDesign(GameObject* cell) {
  ShowThumbnail(cell, nullptr);
  // As the template has it, for whichever design the cell shows next.
  SetActive(Child(cell, 1), true);
  SetActive(Child(cell, 2), false);
}

// A null picture hides the holder, so a cell without a thumbnail shows no blank image.
void Lookbook_Manager::ShowThumbnail(GameObject* cell, const TexturePtr& picture) {
  GameObject* holder = Child(cell, 0);
  RawImage* img = holder ? holder->GetComponent<RawImage>() : nullptr;
  if (!img) return;
  img->texture = picture;
  SetActive(holder, picture != nullptr);
}

void Lookbook_Manager::Update() {
  // A list counts as scrolled to its end only while it is on screen (and laid out); while the
  // lookbook is hidden, the 3D viewer turns the editor's preview model, whatever was picked here.
  if (const ScrollRect* s = sliderComponent.Get(); s && s->gameObject()->activeInHierarchy())
    sliderPositionValueY(sliderPositionValueY());
  else
    HandBackViewerTarget();
  if (Image* save = saveButton.Get()) {
    // Half transparent while no design is worn, which is also when SaveTexture only shows a hint.
    const float a = targetTexture ? 1.0f : 0.5f;
    save->color = {1, 1, 1, a};
    // The button's label dims with it.
    for (int i = 0; i < save->gameObject()->childCount(); ++i)
      if (Text* t = save->gameObject()->GetChild(i)->GetComponent<Text>()) t->color.a = a;
  }
  if (Image* shade = shadingImage.Get()) {
    const float y = sliderPositionValueY();
    // The line fades in over the first twentieth of the scroll range: at y = 1 it is invisible, at
    // 0.98 its alpha is 0.4, and from 0.95 down it is opaque.
    Extensions::SetAlphaColor(shade, std::min(std::fabs(y - 1) * 20, 1.0f));
  }
  if (GameObject* note = emptyNote.Get()) {
    const size_t n = static_cast<size_t>(std::clamp(numberSlider, 0, kLists - 1));
    // "Nothing here" is shown only when no answer is pending, so the note doesn't flash up while a
    // page loads.
    SetActive(note, designs_[n].empty() && pagesInFlight_[n] == 0 && !Shown(waitPanelForCase));
  }
}

void Lookbook_Manager::OnEnable() {
  // Thumbnails whose downloads ended when the lookbook was hidden are asked again.
  for (int i = 0; i < kLists; ++i)
    if (RecyclingGrid* rg = Grid(i)) rg->Rebind();
}

// The viewer outlives the lookbook's view, so it must not be left aimed at a model of this one.
void Lookbook_Manager::OnDisable() {
  HandBackViewerTarget();
  thumbnails_.Stopped();
}

// 1 is the top and 0 the bottom. Without a scroll view or content it reports the top, which asks
// for no page and keeps the shading line invisible.
float Lookbook_Manager::sliderPositionValueY() const {
  const ScrollRect* s = sliderComponent.Get();
  return s && s->content ? s->verticalNormalizedPosition() : 1.0f;
}

// Doesn't move the list: it reacts to position `v` by asking for the next page at the bottom. The
// flag allows one request per arrival there and is cleared once the position is above 0 again,
// either because the user scrolled up or because new designs made the list longer. Resting at the
// bottom therefore doesn't send a request each frame.
void Lookbook_Manager::sliderPositionValueY(float v) {
  const size_t n = static_cast<size_t>(std::clamp(numberSlider, 0, kLists - 1));
  if (v <= 0 && !isLoadedAdditionalPage[n] && pagesInFlight_[n] == 0) {
    StartCoroutine(GetContentCoroutine(kKeys[n], static_cast<int>(n)));
    isLoadedAdditionalPage[n] = true;
  }
  if (v > 0) isLoadedAdditionalPage[n] = false;
}

// Switches tabs: the shared scroll view gets the chosen list as its content, the other lists are
// hidden and the tab buttons recoloured. An invalid number changes nothing.
void Lookbook_Manager::SelectSlider(int number) {
  if (number < 0 || number >= kLists) return;
  const size_t n = static_cast<size_t>(number);
  if (ScrollRect* s = sliderComponent.Get()) {
    s->content = sliderObjects[n];
    // Otherwise the speed of a flick on the old list would carry over to the new one.
    s->StopMovement();
  }
  for (size_t i = 0; i < kLists; ++i) {
    const bool on = i == n;
    if (RectTransform* list = sliderObjects[i].Get()) SetActive(list->gameObject(), on);
    GameObject* b = buttons[i].Get();
    if (!b) continue;
    if (Image* background = b->GetComponent<Image>()) background->SetEnabled(on);
    if (GameObject* label = Child(b, 0))
      if (Text* t = label->GetComponent<Text>()) t->color = on ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
  }
  // Only the first visit to a tab loads here; later pages come from scrolling, and coming back
  // keeps what was received.
  if (!isLoadedImgInfo[n]) {
    StartCoroutine(GetContentCoroutine(kKeys[n], number));
    isLoadedImgInfo[n] = true;
  }
  numberSlider = number;
}

// Fetches the next page of one list and appends its records. The key is taken by value because the
// coroutine still owns it after the caller has moved on.
Coroutine Lookbook_Manager::GetContentCoroutine(std::string key, int indexSlider) {
  if (indexSlider < 0 || indexSlider >= kLists) co_return;
  const size_t n = static_cast<size_t>(indexSlider);
  const bool firstPage = numberPages[n] == 1;
  const std::string api = Endpoints::Api();
  if (api.empty()) {
    // Offline: the lists stay empty and nothing is asked.
    Log::Info("Lookbook: no search service");
    co_return;
  }
  // Only a list's first page covers the view with the wait panel; later ones load while the user
  // goes on scrolling.
  if (firstPage) SetActive(waitPanelForCase.Get(), true);
  const std::string url =
      api + "/api/search/" + EncodePathSegment(key) + "/?page=" + std::to_string(numberPages[n]);
  // Both counters change before the wait, so a request started meanwhile would ask for the
  // following page, and sliderPositionValueY sees that one is pending.
  numberPages[n] += 1;
  ++pagesInFlight_[n];
  {
    WebRequestPtr req = WebRequest::Get(url);
    req->SendWebRequest();
    co_await Await(*req);
    // Counted down before the result is looked at, so a failed reply can't block the list's
    // further requests.
    --pagesInFlight_[n];
    if (req->result() == WebResult::Success) {
      Result<std::vector<ImageInfo>> records = ImageInfo::LoadJson(req->text());
      if (!records) {
        Log::Error("Lookbook: " + url + ": " + records.error().text);
      } else {
        // ImgInfo holds just the latest page; designs_ collects them all.
        ImgInfo = std::move(*records);
        SetActive(waitPanelForCase.Get(), false);
        SetUpGrids();
        // The new designs take their places after the others, whose cells stay as they are (a
        // finger may be on one); theirs (and their thumbnails) come as they near the view.
        std::vector<ImageInfo>& list = designs_[n];
        for (const ImageInfo& info : ImgInfo) {
          // The cap also keeps item numbers below the factor used in BindDesign's thumbnail keys,
          // so the keys of two lists can't overlap.
          if (list.size() >= static_cast<size_t>(kMaxDesignsPerList)) break;
          list.push_back(info);
        }
        if (RecyclingGrid* rg = Grid(indexSlider)) rg->Extend(static_cast<int>(list.size()));
      }
    } else if (req->result() == WebResult::ConnectionError) {
      Log::Info(req->error());
    }
  }
  // Reached after a failed request or unreadable reply too, so the panel can't stay up.
  if (firstPage) SetActive(waitPanelForCase.Get(), false);
}

// Downloads the tapped design, checks it and puts it on the avatar. The visible wait panel doubles
// as the busy mark, so each way out after it is shown hides it again.
Coroutine Lookbook_Manager::SelectItem(std::string urlBigImage, bool isSelected, int num) {
  if (Shown(waitPanel)) co_return;  // another design is downloading
  if (isSelected) {
    // A second tap on the worn design takes it off.
    ClearSelectedCase();
    co_return;
  }
  const int list = std::clamp(numberSlider, 0, kLists - 1);
  SetActive(waitPanel.Get(), true);
  TexturePtr design;
  {
    WebRequestPtr req = WebRequest::GetTexture(urlBigImage, PictureBudgets::DesignFile);
    req->SendWebRequest();
    co_await Await(*req);
    // A successful reply that holds no picture falls through to the last branch and is logged as
    // an error.
    if (req->result() == WebResult::Success && req->texture()) {
      design = req->texture();
      if (std::string why = CheckDesign(*design, list); !why.empty()) {
        Log::Error("Lookbook: " + urlBigImage + ": " + why);
        design = nullptr;
      }
    } else if (req->result() == WebResult::ConnectionError) {
      Log::Info(req->error());
    } else {
      Log::Error("Lookbook: " + urlBigImage + ": " + req->error());
    }
  }
  if (!design) {
    // The avatar keeps what it wore; the user may tap again.
    SetActive(waitPanel.Get(), false);
    Say("This look could not be loaded", "Не удалось загрузить образ");
    co_return;
  }
  // Must come before targetTexture is set, because it resets targetTexture to null.
  ClearSelectedCase();
  targetTexture = design;
  co_await EquipSkinCoroutine(targetTexture);
  SetActive(waitPanel.Get(), false);
  // The choice is recorded even if the design has no cell at the moment; BindDesign draws the mark
  // when it gets one.
  if (num >= 0 && num < static_cast<int>(designs_[static_cast<size_t>(list)].size())) {
    selected_[static_cast<size_t>(list)] = num;
    if (RecyclingGrid* rg = Grid(list))
      if (GameObject* cell = rg->CellOf(num)) {
        SetActive(Child(cell, 2), true);
        if (CaseObj* co = cell->GetComponent<CaseObj>()) co->isSelected = true;
      }
  }
}

// Clears the choice in every list, since one design is worn at a time whichever tab it came from.
// A chosen design that has scrolled away has no cell to unmark, and its reset number is enough for
// the next bind.
void Lookbook_Manager::ClearSelectedCase() {
  if (TextureMaker* tm = tMaker.Get()) tm->ClearMeshIntoTexure();
  for (int i = 0; i < kLists; ++i) {
    RecyclingGrid* rg = Grid(i);
    const int was = selected_[static_cast<size_t>(i)];
    selected_[static_cast<size_t>(i)] = -1;
    if (GameObject* go = rg && was >= 0 ? rg->CellOf(was) : nullptr) {
      SetActive(Child(go, 2), false);
      if (CaseObj* co = go->GetComponent<CaseObj>()) co->isSelected = false;
    }
  }
  targetTexture = nullptr;
}

// Dresses by current tab: shirts go on body and hands, pants on body and legs, T-shirts on the
// body alone. Unset materials are skipped. The wait for the next frame makes SelectItem hide its
// panel a frame after the textures were set.
Coroutine Lookbook_Manager::EquipSkinCoroutine(TexturePtr tex) {
  bool ready = false;
  switch (numberSlider) {
    case 0:
      if (MaterialBody) MaterialBody->SetTexture("_MainTex", Extensions::ClearAlphaColorIntoTexture(tex, ready));
      if (MaterialHands) MaterialHands->SetTexture("_MainTex", Extensions::ClearAlphaColorIntoTexture(tex, ready));
      break;
    case 1:
      if (MaterialBody) MaterialBody->SetTexture("_MainTex", Extensions::ClearAlphaColorIntoTexture(tex, ready));
      if (MaterialLegs) MaterialLegs->SetTexture("_MainTex", Extensions::ClearAlphaColorIntoTexture(tex, ready));
      break;
    case 2:
      if (MaterialBody) MaterialBody->SetTexture("_MainTex", Extensions::CreateSkinIntoTShirt(tex, ready));
      break;
    default:
      break;
  }
  co_await NextFrame{};
}

// Shows one model and resets all of them first: hidden, facing forward and, for the animated ones,
// back in the rest pose, so that no turn or half step is left from the last time.
void Lookbook_Manager::ButtonSwither(int num) {
  if (num < 0 || num >= static_cast<int>(models.size())) return;
  for (const Ref<GameObject>& b : buttonsModel) SetActive(Child(b.Get(), 0), false);
  if (num < static_cast<int>(buttonsModel.size())) SetActive(Child(buttonsModel[static_cast<size_t>(num)].Get(), 0), true);
  for (const Ref<GameObject>& m : models) {
    GameObject* model = m.Get();
    if (!model) continue;
    model->SetActive(false);
    model->transform()->SetLocalEulerAngles({0, 0, 0});
    if (model->name != kStandardModel)
      if (PoseAnimator* a = ControllerOf(model)) a->Play("null");
  }
  GameObject* chosen = models[static_cast<size_t>(num)].Get();
  if (!chosen) return;
  chosen->SetActive(true);
  currentModel_ = num;
  if (Viewer3d_Manager* v = Viewer3D.Get()) v->TargetModel = chosen;
  if (num != 0)
    if (PoseAnimator* a = ControllerOf(chosen)) {
      // Two calls, because a state replaces only the one on its own layer.
      a->Play("Walk");
      a->Play("Move pos");
    }
}

// While active, the viewer turns the lookbook's current model; when it ends, turning stops and the
// viewer gets its own model back.
void Lookbook_Manager::RotateModel(bool isActive) {
  Viewer3d_Manager* v = Viewer3D.Get();
  if (!v) return;
  if (isActive && currentModel_ < static_cast<int>(models.size()))
    if (GameObject* m = models[static_cast<size_t>(currentModel_)].Get()) v->TargetModel = m;
  v->ModelRotateIsReady = isActive;
  if (!isActive) HandBackViewerTarget();
}

// Does nothing unless the viewer is aimed at a lookbook model, so Update can call it every frame
// while the list is hidden without disturbing the viewer's own target.
void Lookbook_Manager::HandBackViewerTarget() {
  Viewer3d_Manager* v = Viewer3D.Get();
  if (!v) return;
  const bool ours = std::any_of(models.begin(), models.end(),
                                [&](const Ref<GameObject>& m) { return m && m.Get() == v->TargetModel.Get(); });
  if (!ours) return;
  // The 3D view's own shown model, so that its drag turns what it shows.
  GameObject* own = nullptr;
  // The first live model is a fallback and the first active one ends the search: with A hidden and
  // B shown, `own` is A, then B. With no live models the target becomes null.
  for (const Ref<GameObject>& m : v->models)
    if (m && (!own || m->activeSelf())) {
      own = m.Get();
      if (m->activeSelf()) break;
    }
  v->TargetModel = own;
  v->ModelRotateIsReady = false;
}

// Encodes targetTexture, the design as downloaded, and not the textures EquipSkinCoroutine made
// from it for the avatar.
void Lookbook_Manager::SaveTexture() {
  if (!targetTexture) {
    Say("Tap a look first, then save it", "Сначала выберите образ");
    return;
  }
  const std::vector<uint8_t> png = ImageCodec::EncodePng(*targetTexture);
  const std::string name = "texture" + std::to_string(Random::Range(0, 100)) + ".png";
  const GalleryPermission state = Gallery::Instance().SaveImageToGallery(png, kAlbum, name);
  const std::string stateName = ToString(state);
  // Any state other than "Granted" leads to the no-permission panel; the confirmation and the ad
  // follow a granted save only.
  if (stateName == "Granted") {
    SetActive(messageObj.Get(), true);
    StartCoroutine(Extensions::SetActiveDelay(messageObj.Get(), false, 2));
    if (Ads_Runner* ads = adsRunner.Get()) ads->ShowInterstitial();
  } else {
    SetActive(noPrimissionPanel.Get(), true);
  }
  Log::Info(stateName);
}

// The panel closes either way; where the settings can't be opened, a message says what to do.
void Lookbook_Manager::OpenSettings() {
  Gallery& g = Gallery::Instance();
  if (g.CanOpenSettings()) {
    g.OpenSettings();
  } else {
    Say("Allow access to photos in the system settings", "Разрешите доступ к фото в настройках системы");
  }
  SetActive(noPrimissionPanel.Get(), false);
}

void Lookbook_Manager::CloseNoPermissionPanel() { SetActive(noPrimissionPanel.Get(), false); }

void Lookbook_Manager::Say(const std::string& en, const std::string& ru) const {
  if (Messages* m = messages.Get()) m->Show(en, ru);
}

void Lookbook_Manager::DumpFields(DumpWriter& w) const {
  w.Field("numberSlider", numberSlider);
  for (int i = 0; i < kLists; ++i) {
    const std::string s = std::to_string(i);
    w.Field("numberPages" + s, numberPages[static_cast<size_t>(i)]);
    // "cells" counts the designs received, not the grid's live cells.
    w.Field("cells" + s, static_cast<int>(designs_[static_cast<size_t>(i)].size()));
  }
  w.Field("selected", targetTexture != nullptr);
}

}  // namespace tailor
