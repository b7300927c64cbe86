#include "Scripts/Main/Manager.h"

#include <algorithm>
#include <limits>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Catalog/MainSlider_Manager.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/DateManager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/Config.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/AdsSdk.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"

namespace tailor {

namespace {

constexpr Color kMenuIdle{0.68f, 0.68f, 0.69f, 1};

// Null for a null parent or an index out of range. The small setters below accept null in turn, so
// lookups can be nested without checks and an object that is not there is skipped.
GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

template <typename T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

void SetActive(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

void SetImageColor(GameObject* go, Color c) {
  if (Image* img = go ? go->GetComponent<Image>() : nullptr) img->color = c;
}

void SetTextColor(GameObject* go, Color c) {
  if (Text* t = go ? go->GetComponent<Text>() : nullptr) t->color = c;
}

void Play(Animator* a, const char* state) {
  if (a) a->Play(state);
}

// A design's files on the resources server, by kind word and design number.
constexpr const char* kDesignBase = "/resources/vestra_android/Assets";

struct DesignFile {
  const char* name;
  bool sprite;  // the mask stays a texture; the overlays become sprites
};
// The order matters: OpenEditTextureRoutine uses the index of the first three rows to pick the
// member that receives the sprite.
constexpr DesignFile kDesignFiles[4] = {{"first.png", true}, {"back.png", true}, {"second.png", true}, {"mask.png", false}};

}  // namespace

// ---- ButtomMenuPanel, InternetReachabilityChecker -----------------------------------------

void ButtomMenuPanel::SelectMenu(int num) {
  Color accent{0, 0, 0, 0};
  Color::TryParseHtmlString("#5645EF", accent);
  for (size_t i = 0; i < buttonsMenu.size(); ++i) {
    GameObject* b = buttonsMenu[i].Get();
    if (!b) continue;
    // The caption, the button's first child, takes the same colour. A num that matches no button
    // leaves them all idle.
    const Color c = static_cast<int>(i) == num ? accent : kMenuIdle;
    SetImageColor(b, c);
    SetTextColor(Child(b, 0), c);
  }
}

void InternetReachabilityChecker::CheckInternet() {
  GameObject* panel = messagePanel.Get();
  if (!panel) return;
  bool show;
  switch (Reachability::Instance().Current()) {
    case NetworkReachability::NotReachable:
      show = true;
      break;
    case NetworkReachability::ReachableViaCarrierDataNetwork:
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      show = false;
      break;
    default:
      return;  // not known yet: leave the message as it is
  }
  if (panel->activeSelf() != show) panel->SetActive(show);
}

// ---- Manager ------------------------------------------------------------------------------

void Manager::Awake() {
  Application::targetFrameRate = 60;
  if (!RateUsWindow) Log::Error("Добавить окно оцените нас для Android");

  // The rate-us window shows itself once, at the second start.
  // Counted in one locked step: copies of the app started at once each count their start.
  if (Settings::Increment("session") == 2 && RateUsWindow) RateUsWindow->SetActive(true);

  if (TutorialPanels.size() > 0 && TutorialPanels[0]) TutorialPanels[0]->SetActive(false);
  if (TutorialPanels.size() > 1 && TutorialPanels[1]) TutorialPanels[1]->SetActive(true);

}

void Manager::ShadowHandler() {
  EditSession* s = session.Get();
  if (!s) return;
  if (s->ShadowEffectManager.isReadyShadow) {
    s->isActiveShadow = !s->isActiveShadow;
  } else {
    // The button is dimmed; the tap is still answered.
    ShowMessage("This design has no shading", "У этого дизайна нет теней");
  }
}

void Manager::Start() {
  if (Tutorial_Manager* t = tutorialManager.Get()) t->StartCoroutine(t->Init());
  SelectSlider(0);
  StartCoroutine(StartXMax_Mode());
}

// ---- Seasonal mode ------------------------------------------------------------------------

Coroutine Manager::StartXMax_Mode() {
  // Offline there is no date to ask for: the decoration stays as the scene left it.
  if (Endpoints::Api().empty()) co_return;
  // The season runs from 25 November to 7 January, both days included. The year 2000 is a filler,
  // since InSeason puts in the years around the server's date.
  DateManager dates({2000, 11, 25}, {2000, 1, 7});
  // The checker is a local of this routine, so it stays alive in the routine's frame while the
  // check waits for the reply, as CheckDateCoroutine requires of its caller.
  co_await dates.CheckDateCoroutine();
  isXMasMode = dates.IsEnable;
  XMasManager.ModeHandler(dates.IsEnable);
  Log::Info(std::string("X Max mode is ") + (dates.IsEnable ? "True" : "False"));
}

// Switches the decoration by hand. If the date check from Start finishes later, its result
// replaces this choice.
void Manager::XMas_Handler() {
  isXMasMode = !isXMasMode;
  XMasManager.ModeHandler(isXMasMode);
}

void Manager::Update() {
  // The device's back key does what the editor's Back does; during an opening, where the
  // editor's own control is under the wait overlay, it cancels the opening. Over a full-screen
  // ad, or while the gallery picker is open, the key is theirs.
  if (EventSystem* es = EventSystem::current())
    for (int key : es->unclaimedKeys())
      if (key == Input::KeyEscape && !AdsSdk::FullScreenAdShown() && !Gallery::Instance().IsMediaPickerBusy())
        BackButton();
  Content_Loader* cl = cLoader.Get();
  if (cl && cl->_json && cl->_json->isInternetCheck) ChekerInternet();
}

// Counts timerCheck down by frame time; the first frame that finds it at zero or below runs the
// check and sets it back to 3 seconds.
void Manager::ChekerInternet() {
  if (timerCheck > 0) {
    timerCheck -= Time::deltaTime;
  } else {
    if (InternetReachabilityChecker* c = InternetChecker.Get()) c->CheckInternet();
    timerCheck = 3;
  }
  // A window at rest runs no frames: it wakes for the check (the frame after the timer runs out).
  Engine::WakeAt(Time::timeAsDouble + std::max(0.0f, timerCheck));
}

void Manager::SelectSlider(int numberSlider) {
  EditSession* es = session.Get();
  if (es) es->NumberCategory = numberSlider;
  if (ButtomMenuPanel* tools = _ButtomEditSkinMenuPanel.Get())
    SetActive(At(tools->buttonsMenu, 2), numberSlider < 2);

  if (numberSlider < 2) {
    for (size_t i = 0; i < slidersCatalog.size(); ++i) SetActive(slidersCatalog[i].Get(), static_cast<int>(i) == numberSlider);
    if (GameObject* q = Child(At(slidersCatalog, numberSlider), 0)) {
      if (ContentManagerSizeSlider* cs = contentSizeManager.Get()) {
        cs->gridLayout = q->GetComponent<GridLayoutGroup>();
        cs->rTransform = q->rectTransform();
        cs->transformChilds = q->rectTransform();
      }
      if (MainSlider_Manager* ms = msManager.Get()) ms->ChildContainerSelected = q->rectTransform();
      if (ContentManagerSizeSlider* cs = contentSizeManager.Get()) cs->SetSliderSize();
    }
    if (es) {
      for (const auto& t : es->handTriggers)
        if (Image* img = t.Get()) img->raycastTarget = numberSlider == 0;
      for (const auto& t : es->legTriggers)
        if (Image* img = t.Get()) img->raycastTarget = numberSlider == 1;
    }

    const std::string scene = SceneManager::ActiveSceneName();
    const MainButtonSizes* sizes = nullptr;
    for (const auto& entry : mainButtonsSizes)
      if (entry.scene == scene) sizes = &entry;
    if (sizes) {
      for (size_t i = 0; i < mainButtons.size(); ++i) {
        const int s = static_cast<int>(i) == numberSlider ? 1 : 0;
        if (Image* b = mainButtons[i].Get()) {
          if (static_cast<size_t>(s) < mainButtonsSprites.size()) b->sprite = mainButtonsSprites[static_cast<size_t>(s)];
          b->rectTransform()->SetWidth(sizes->width[s]);
          b->rectTransform()->SetHeight(sizes->height[s]);
          if (static_cast<size_t>(s) < mainButtonsColor.size())
            SetTextColor(Child(Child(b->gameObject(), 0), 0), mainButtonsColor[static_cast<size_t>(s)]);
        }
        if (GameObject* top = At(topMainButtons, static_cast<int>(i))) {
          SetImageColor(top, s ? Color{0, 0, 0, 1} : Color{0.96f, 0.96f, 0.96f, 1});
          SetTextColor(Child(top, 0), s ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
        }
      }
    }
  } else {
    OpenTShirtEditor();
  }

  Color grey{0.5f, 0.5f, 0.5f, 1};
  Color::TryParseHtmlString("#F5F5F5", grey);
  auto tint = [&](const std::vector<Ref<Image>>& list, int kind) {
    if (Image* img = At(list, kind)) img->color = numberSlider == kind ? grey : Color{1, 1, 1, 1};
  };
  if (es)
    for (int kind = 0; kind < 2; ++kind) {
      tint(es->pivotRenderTextureFront, kind);
      tint(es->pivotRenderTextureBack, kind);
    }
}

void Manager::SelectMenu(int num) {
  if (num == numberEditModeTarget || !isActiveSelectMenuButtons) return;
  StartCoroutine(InactiveBottomMenu(0.5f));
  for (const auto& p : ContentPanels) SetActive(p.Get(), false);
  Content_Loader* cl = cLoader.Get();
  // The tool in use, in the session (none: only the panels change).
  int unused = 0;
  int& numberTypeEditor = session ? session->numberTypeEditor : unused;
  switch (num) {
    case 0:
      if (cl) cl->OpenFirtsTextureGroup();
      SetActive(At(ContentPanels, 0), true);
      numberTypeEditor = 0;
      break;
    case 1:
      SetActive(At(ContentPanels, 1), true);
      if (StickersPanel_Manager* sp = stickersPanel_Manager.Get()) sp->OpenStickerTypeContent(0, true, true);
      numberTypeEditor = 1;
      break;
    case 2:
      if (cl) cl->OpenFirstWrapperGroup();
      SetActive(At(ContentPanels, 2), true);
      numberTypeEditor = 2;
      break;
    case 3:
      SetActive(At(ContentPanels, 3), true);
      if (cl) cl->SelectFirstColor();
      numberTypeEditor = 0;
      break;
    case 4:
      SetActive(At(ContentPanels, 1), true);
      if (StickersPanel_Manager* sp = stickersPanel_Manager.Get()) sp->OpenStickerTypeContent(2, true, true);
      numberTypeEditor = 1;
      break;
    case 5:
      SetActive(At(ContentPanels, 4), true);
      numberTypeEditor = 1;
      break;
    default:
      break;
  }
  if (ButtomMenuPanel* tools = _ButtomEditSkinMenuPanel.Get()) tools->SelectMenu(num);
  numberEditModeTarget = num;
}

Coroutine Manager::InactiveBottomMenu(float seconds) {
  isActiveSelectMenuButtons = false;
  co_await Seconds(seconds);
  isActiveSelectMenuButtons = true;
}

void Manager::SelectBottomMenu(int index) {
  // Two switches at once would each start from the same window and leave both targets shown
  // (or the main canvas hidden under the home window): a tap during a switch is ignored.
  if (bottomMenuSwitching_) return;
  StartCoroutine(SelectBottomMenuRoutine(index));
}

// A routine cut off halfway never reaches the line that clears its flag. Left set,
// bottomMenuSwitching_ would make SelectBottomMenu ignore every later tap, and closing_ would
// block both OpenEditTexture and the closing of the editor.
void Manager::OnDisable() {
  // Routines stop with the component; none of them is running any more.
  bottomMenuSwitching_ = false;
  closing_ = false;
  viewSwitching_ = false;
}

// Windows 0 and 2 live with the main canvas and its fade panel, window 1 has a fade panel of its
// own. Each path plays "close" on the panel of the window being left and waits a quarter of a
// second before swapping windows behind it.
Coroutine Manager::SelectBottomMenuRoutine(int index) {
  const int c = numberBottomMenuTarget;
  // This return must come before the flag is set, or choosing the current window would lock the
  // menu.
  if (index == c) co_return;
  bottomMenuSwitching_ = true;
  Animator* mainFade = BlackPanel_MainCanvas.Get();
  Animator* lookFade = BlackPanel_LookbookCanvas.Get();
  ButtomMenuPanel* menu = _ButtomMainMenuPanel.Get();
  if (index == 0 || index == 2) {
    const int other = index == 0 ? 2 : 0;
    // Coming from window 1 only that window has to be hidden, because the switch to it hid both 0
    // and 2. Between 0 and 2 the other one is hidden: going from 0 to 2, `other` is 0.
    if (c == 1) {
      Play(lookFade, "close");
      co_await Seconds(0.25f);
      SetActive(At(allWindowInMain, 1), false);
      SetActive(mainCanvas.Get(), true);
    } else {
      Play(mainFade, "close");
      co_await Seconds(0.25f);
      Play(mainFade, "open");
      SetActive(At(allWindowInMain, other), false);
    }
    if (menu) menu->SelectMenu(index);
    SetActive(At(allWindowInMain, index), true);
  } else if (index == 1) {
    Play(mainFade, "close");
    co_await Seconds(0.25f);
    SetActive(mainCanvas.Get(), false);
    SetActive(At(allWindowInMain, 0), false);
    SetActive(At(allWindowInMain, 1), true);
    SetActive(At(allWindowInMain, 2), false);
  }
  numberBottomMenuTarget = index;
  bottomMenuSwitching_ = false;
}

void Manager::BorderVisibleManager(bool isVisible) {
  if (EditSession* s = session.Get()) s->BorderVisibleManager(isVisible);
}

// ---- The edit session ---------------------------------------------------------------------

void Manager::OpenEditTexture(int numberCase, std::optional<int> _typeMask) {
  // The wait overlay covers the catalogue during an opening; a tap that still arrives (or a
  // second call) must not start a second set of downloads into the same editor.
  if (opening_.Running() || closing_) return;
  EditSession* s = session.Get();
  if (!s) return;  // no editor to open into
  const int k = _typeMask.value_or(s->NumberCategory);
  if (k != 0 && k != 1) {
    // Kind 2 has no designs: choosing it here would open the T-shirt editor under a download.
    Log::Error("OpenEditTexture: no designs of kind " + std::to_string(k));
    return;
  }
  if (_typeMask) SelectSlider(k);
  // In the tap's frame, before the first download starts.
  if (TextureMaker* t = tMaker.Get()) SetActive(t->charOptionsFront.TextureCamerasObj.Get(), true);
  SetActive(WaitPanel.Get(), true);
  opening_ = StartCoroutine(OpenEditTextureRoutine(numberCase, k));
}

Coroutine Manager::OpenEditTextureRoutine(int numberCase, int kind) {
  const std::string word = kind == 0 ? "Shirt" : "Pants";
  const std::string folder =
      Endpoints::Resources() + kDesignBase + "/" + word + "/mask" + std::to_string(numberCase) + "/";
  EditSession* s = session.Get();
  if (!s) co_return;
  SpritePtr* sprites[3] = {&s->firstLoadedImage, &s->backLoadedImage, &s->secondLoadedImage};
  for (int i = 0; i < 4; ++i) {
    // Held by this routine's frame: stopping the routine drops it, which cancels the transfer.
    WebRequestPtr req = WebRequest::GetTexture(folder + kDesignFiles[i].name, PictureBudgets::DesignFile);
    req->SendWebRequest();
    co_await Await(*req);
    if (req->result() == WebResult::Success && req->texture()) {
      if (kDesignFiles[i].sprite)
        *sprites[i] = Sprite::Create(req->texture());
      else
        s->maskLoadedImage = req->texture();
    } else {
      // The image stays absent for this session; the others still come.
      Log::Error(req->error());
    }
  }
  co_await s->ShadowEffectManager.CreateShadowParts(numberCase, word);
  FinishOpening(kind);
}

void Manager::FinishOpening(int k) {
  TextureMaker* tm = tMaker.Get();
  EditSession* s = session.Get();
  if (!s) return;
  s->ShadowEffectManager.SetTypeShadowsFromMask(k);

  SetActive(WaitPanel.Get(), false);
  windowChange_ = StartCoroutine(Extensions::OpenNewWindow(mainWindow.Get(), editTextureWindow.Get(), 0.5f));

  s->FitToDesign(k, tm);
  SelectMenu(0);

  if (Content_Loader* cl = cLoader.Get()) cl->OpenFirtsTextureGroup();

  // From 2, the third, sixth, ninth ... opening shows the ad.
  if (isShowFullscreen != 0) {
    --isShowFullscreen;
  } else {
    if (Ads_Runner* ads = adsRunner.Get()) ads->ShowInterstitial();
    isShowFullscreen = 2;
  }
}

void Manager::OpenTShirtEditor() {
  TextureMaker* tm = tMaker.Get();
  if (tm) {
    SetActive(tm->charOptionsFront.TextureCamerasObj.Get(), true);
    tm->ClearCanvasTexture();
    tm->maskTexture = nullptr;
  }
  if (EditSession* s = session.Get()) s->FitToTShirt(tm);
  windowChange_ = StartCoroutine(Extensions::OpenNewWindow(mainWindow.Get(), editTextureWindow.Get(), 0));
  SelectMenu(0);
}

void Manager::BackButton() {
  if (opening_.Running()) return CancelOpening();
  // A save owns the screen until its result has been seen.
  if (TextureMaker* tm = tMaker.Get(); tm && tm->SaveTakesBackKey()) return;
  // Over a crop under way, Back closes the crop window and leaves the editor as it is.
  if (Cut_Manager* cut = cutManager.Get(); cut && cut->IsOpen()) return cut->UseWholePicture();
  // Over the colour picker, Back is its "Cancel".
  if (ColorPicker* picker = colorPicker.Get(); picker && picker->IsOpen()) return picker->Buttons("Cancel");
  GameObject* editor = editTextureWindow.Get();
  if (!editor || !editor->activeSelf() || closing_) return;
  // The opening's own window change may still be under way: it would hide the catalogue again
  // after this closing has shown it.
  StopCoroutine(windowChange_);
  closing_ = true;
  StartCoroutine(BackButtonRoutine());
}

void Manager::CancelOpening() {
  // Dropping the routine drops its request, so no late download reaches the editor.
  StopCoroutine(opening_);
  opening_ = {};
  if (EditSession* s = session.Get()) s->ReleaseDesignImages();
  SetActive(WaitPanel.Get(), false);
  if (TextureMaker* tm = tMaker.Get()) SetActive(tm->charOptionsFront.TextureCamerasObj.Get(), false);
  Log::Info("The design's opening was cancelled");
}

Coroutine Manager::BackButtonRoutine() {
  if (session && session->NumberCategory == 2) SelectSlider(0);
  co_await Extensions::OpenNewWindow(editTextureWindow.Get(), mainWindow.Get(), 0.5f);
  if (TextureMaker* tm = tMaker.Get()) {
    tm->ClearCanvasTexture();
    tm->ClearMeshIntoTexure();
    tm->_DrawMode(DrawMode::FRONT);
  }
  if (EditSession* s = session.Get()) s->isActiveShadow = false;
  if (Content_Loader* cl = cLoader.Get()) cl->UnselectAllWrapperCases();
  if (TextureMaker* tm = tMaker.Get()) tm->SelectWripper({}, true);
  if (EditSession* s = session.Get()) s->ReleaseDesignImages();
  co_await NextFrame{};
  if (TextureMaker* tm = tMaker.Get()) {
    SetActive(tm->charOptionsFront.TextureCamerasObj.Get(), false);
    SetActive(tm->charOptionsBack.TextureCamerasObj.Get(), false);
  }
  closing_ = false;
}

// The market scheme is opened by the store app on Android, at the page of the given package.
std::string Manager::StorePageUrl() { return "market://details?id=" + Config::GetString("app.package"); }

void Manager::ShowRateUs_NativeWindow() { UrlOpener::Open(StorePageUrl()); }

void Manager::CloseRateUsWindow() {
  GameObject* w = RateUsWindow.Get();
  if (!w || !w->activeSelf()) return;
  if (Animator* a = w->GetComponent<Animator>()) a->Play("close");
  // The window stays active for half a second so that "close" can play.
  StartCoroutine(Extensions::SetActiveDelay(w, false, 0.5f));
}

void Manager::UpdateAppButton() { UrlOpener::Open(StorePageUrl()); }

void Manager::CloseVersionWindow() {
  Content_Loader* cl = cLoader.Get();
  GameObject* w = cl ? cl->versionCheckerWindow.Get() : nullptr;
  // The window stays active while it closes, so the flag is what turns away a second tap in that
  // time.
  if (!w || !w->activeSelf() || versionWindowClosing_) return;
  versionWindowClosing_ = true;
  if (Animator* a = w->GetComponent<Animator>()) a->Play("close");
  StartCoroutine(Extensions::SetActiveDelay(w, false, 0.5f));
  // The downloaded catalogue waits for this answer; going on means going on with this version.
  if (!cl->IsCurrentVersionApp) {
    cl->IsCurrentVersionApp = true;
    // Started on the loader and not on this object, so the loading stops with the loader. It is
    // skipped when the content does not come from the server or is already loaded.
    if (cl->Type_Load == TypeLoad::SERVER && !cl->loaded()) cl->StartCoroutine(cl->LoadVersionAssetBundleCoroutine());
  }
}

void Manager::ShowMessage(const std::string& en, const std::string& ru) {
  if (Messages* ms = messages.Get()) ms->Show(en, ru);
}

void Manager::DumpFields(DumpWriter& w) const {
  // The session's kind, switch and tool, as this controller's screen shows them.
  const EditSession* s = session.Get();
  w.Field("NumberCategory", s ? s->NumberCategory : 0);
  w.Field("isShowFullscreen", isShowFullscreen);
  w.Field("isActiveShadow", s && s->isActiveShadow);
  w.Field("isActiveSelectMenuButtons", isActiveSelectMenuButtons);
  w.Field("numberTypeEditor", s ? s->numberTypeEditor : 0);
  w.Field("isXMasMode", isXMasMode);
  w.Field("numberBottomMenuTarget", numberBottomMenuTarget);
  w.Field("numberEditModeTarget", numberEditModeTarget);
  w.Field("timerCheck", timerCheck);
  w.Field("sessionOpening", opening_.Running());
  w.Field("sessionClosing", closing_);
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
  w.Field("hasTextureMaker", static_cast<bool>(tMaker));
}

}  // namespace tailor
