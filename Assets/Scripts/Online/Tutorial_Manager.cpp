/*
 * Builds a menu of lessons and one window per lesson from a JSON document, which is either the
 * built-in copy or a download. Init loads the text, parses it into two data lists and starts two
 * coroutines that clone the menu and window templates side by side, waiting for pictures as they
 * go. Position ties everything together: a menu entry opens the built window with the same index,
 * and numberActiveWindow is an index into both the parsed window data and the built windows, or -1
 * after a close. The buttons can be pressed while building goes on, so their handlers check that
 * index first.
 */
#include "Scripts/Online/Tutorial_Manager.h"

#include <cctype>
#include <cstdio>

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Online/HtmlColor.h"
#include "Scripts/Online/PicturesWhenShown.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

std::string Str(const nlohmann::json& o, const char* key) { return JsonReader::String(o, key).value_or(""); }

// Colours an image from an HTML colour text, logging the result either way.
void ApplyColor(Image* image, const std::string& text) {
  Color c;
  if (!HtmlColor::Parse(text, c)) {
    Log::Error("Invalid Color Format");
    return;  // the template's own colour stays
  }
  char line[96];
  std::snprintf(line, sizeof line, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  Log::Info(std::string("Converted Color: ") + line);
  if (image) image->color = c;
}

Image* ImageOf(GameObject* go) { return go ? go->GetComponent<Image>() : nullptr; }
Text* TextOf(GameObject* go) { return go ? go->GetComponent<Text>() : nullptr; }

}  // namespace

// Strict about the frame, lenient about the contents: bad JSON, a missing "MenuTutorial" object or
// too many entries fail, while a missing list stays empty and an unreadable field becomes its
// default. `out` is cleared only once the frame is accepted, and a failure on the entry limit
// leaves it partly filled, so callers may use it only after true.
bool RoorObject::Parse(const std::string& text, RoorObject& out, std::string* error) {
  std::string why;
  const nlohmann::json root = JsonReader::Parse(text, &why);
  // Returns false so each check can set the reason and leave in one statement; `error` may be
  // null.
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  if (root.is_discarded()) return fail(why.empty() ? "not JSON" : why);
  // The order of the tests matters: indexing a const JSON object by a key it lacks is undefined,
  // so contains() has to come before each [].
  if (!root.is_object() || !root.contains("MenuTutorial") || !root["MenuTutorial"].is_object())
    return fail("no \"MenuTutorial\" object");
  const nlohmann::json& menu = root["MenuTutorial"];
  out = {};
  if (menu.contains("CaseMenu") && menu["CaseMenu"].is_array()) {
    for (const nlohmann::json& e : menu["CaseMenu"]) {
      // A skipped element takes no index, so those after it move up: of object, number, object,
      // the last becomes entry 1. Since menu and windows are matched by position, this shifts the
      // pairing too.
      if (!e.is_object()) continue;
      // Tested before adding, so exactly kMaxEntries entries are accepted and the next object
      // fails the whole document.
      if (out.MenuTutorial.CaseMenu.size() >= kMaxEntries) return fail("more menu entries than allowed");
      out.MenuTutorial.CaseMenu.push_back({Str(e, "TitleText"), Str(e, "DescriptionText"), Str(e, "HexColor"),
                                           Str(e, "UrlMainImage")});
    }
  }
  if (menu.contains("TutorialWindow") && menu["TutorialWindow"].is_array()) {
    for (const nlohmann::json& e : menu["TutorialWindow"]) {
      if (!e.is_object()) continue;
      if (out.MenuTutorial.TutorialWindow.size() >= kMaxEntries) return fail("more lesson windows than allowed");
      VideoPanel p;
      p.TitleText = Str(e, "TitleText");
      p.HEX_ColorBgWindow = Str(e, "HEX_ColorBgWindow");
      p.UrlImage = Str(e, "UrlImage");
      p.UrlImage_Ipad = Str(e, "UrlImage_Ipad");
      p.TitleTextVideo = Str(e, "TitleTextVideo");
      p.UrlLinkVideo = Str(e, "UrlLinkVideo");
      p.UrlVideoPriview = Str(e, "UrlVideoPriview");
      p.IsActiveRobloxButton = JsonReader::Bool(e, "IsActiveRobloxButton").value_or(false);
      p.UrlButtonLinkToRoblox = Str(e, "UrlButtonLinkToRoblox");
      p.UrlBottomImage = Str(e, "UrlBottomImage");
      const auto t = JsonReader::Int(e, "TypeBottomButton");
      // The index of the window the bottom button opens, or -1 for none. The range is tested
      // before narrowing to int, so 4294967296 becomes -1 rather than wrapping to 0 and opening
      // the first window. The upper limit is only the entry limit; OpenBottonButtom still checks
      // that the window exists.
      p.TypeBottomButton = t && *t >= -1 && *t < int64_t(kMaxEntries) ? int(*t) : -1;
      out.MenuTutorial.TutorialWindow.push_back(std::move(p));
    }
  }
  return true;
}

// ---- VideoPanel_Constarct --------------------------------------------------------------------

void VideoPanel_Constarct::Init(RectTransform* _window, Image* _topImage, Text* _titleTextVideo,
                                GameObject* _videoObject, GameObject* _buttonOpenRoblox, Image* _buttonNextTutorial) {
  WindowContentTransform = _window;
  TopImage = _topImage;
  TitleTextVideo = _titleTextVideo;
  VideoObject = _videoObject;
  ButtonOpenRoblox = _buttonOpenRoblox;
  ButtonNextTutorial = _buttonNextTutorial;
}

// Closes the gap left by a hidden link button. With a link 120 high, a next button at y -900 goes
// to -780 and content 1500 high shrinks to 1380. Each call with the link off takes the height away
// again, so it must run once per window, after isActiveButtonRoblox is set.
void VideoPanel_Constarct::SetSizeWindow() {
  GameObject* link = ButtonOpenRoblox.Get();
  if (!link) return;
  auto* rt = link->GetComponent<RectTransform>();
  const float h = rt ? rt->rect().height : 0;
  link->SetActive(isActiveButtonRoblox);
  if (isActiveButtonRoblox) return;
  if (Image* next = ButtonNextTutorial.Get()) {
    Transform* t = next->gameObject()->transform();
    const Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, p.y + h, 0});
  }
  if (RectTransform* w = WindowContentTransform.Get()) w->SetHeight(w->rect().height - h);
}

namespace {

const char* const kCannotShow = "Cannot show a lesson picture: ";

// Downloads a lesson picture and keeps it as downloaded: the request decodes it once, which
// checks it against the budget, and the decoded copy is dropped at once. Empty (and `failed`
// logged with the reason) when it cannot be had.
Coroutine FetchPicture(const std::string& url, const std::string& failed, std::vector<uint8_t>& out) {
  // Callers reuse one vector after moving from it, and an empty result is their only sign of
  // failure, so old bytes must not survive here.
  out.clear();
  // The lessons are fetched ahead, behind the first screen: their pictures wait for idle time.
  auto req = WebRequest::GetTexture(url, PictureBudgets::TutorialPicture, PictureDecode::InBackground);
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() != WebResult::Success) {
    Log::Info(failed + req->error());
    co_return;
  }
  out = req->TakeData();
}

}  // namespace

// ---- Tutorial_Manager ------------------------------------------------------------------------

Coroutine Tutorial_Manager::Init() {
  // Set before the load, because LoadJsonFile requests this address.
  linkToTutorial = Endpoints::Tutorial() + kDocumentPath;
  co_await LoadJsonFile();
  RoorObject doc;
  std::string error;
  if (jsonText.empty()) co_return;
  if (!RoorObject::Parse(jsonText, doc, &error)) {
    Log::Error("Failed to read the tutorial: " + Log::Printable(error));
    co_return;
  }
  // Entries are moved out of the local document and appended to what the lists already hold.
  for (MenuCase& c : doc.MenuTutorial.CaseMenu) menuCases_data.push_back(std::move(c));
  for (VideoPanel& p : doc.MenuTutorial.TutorialWindow) videoPanel_data.push_back(std::move(p));
  // Neither coroutine is awaited, so Init ends while pictures are still loading, and a menu entry
  // can appear before its window is built. SelectMenu ignores such an entry.
  StartCoroutine(GenerateTutorialMenu());
  StartCoroutine(GenerateTutorialWindow());
}

// Without a loader the built-in copy is used. documentFromServer is set before any text arrives,
// and the window builder later reads it to decide which video addresses to accept.
Coroutine Tutorial_Manager::LoadJsonFile() {
  const bool local = !cLoader || cLoader->Type_Load == TypeLoad::LOCAL;
  const std::string base = Endpoints::Tutorial();
  documentFromServer = !local;
  if (local) {
    // The built-in copy names the tutorial server's files by "{base}", its address.
    std::string text = Resources::LoadText("Tutorial_Loader").value_or("");
    // Only a text that really contains the placeholder needs a server; one without it is used even
    // when the base address is empty.
    if (base.empty() && text.find("{base}") != std::string::npos) {
      Log::Info("The tutorial's pictures are on the tutorial server, and there is none: no lessons");
      co_return;
    }
    // Stepping on by the length of the inserted address keeps the search out of the text just
    // written; an address that itself contained the placeholder would otherwise be replaced
    // without end. The 6 is the length of "{base}".
    for (size_t at = 0; (at = text.find("{base}", at)) != std::string::npos; at += base.size())
      text.replace(at, 6, base);
    jsonText = std::move(text);
    co_return;
  }
  if (base.empty()) {
    Log::Info("No tutorial server: no lessons");
    co_return;
  }
  auto req = WebRequest::Get(linkToTutorial);
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() == WebResult::Success)
    jsonText = req->text();
  else
    Log::Error("Failed to load JSON: " + req->error());
}

// Works on one entry at a time, so the cells keep the document's order. The first picture that
// cannot be had ends the run, and later entries are not built.
Coroutine Tutorial_Manager::GenerateTutorialMenu() {
  Ref<GameObject> templ = menuCaseExampleObject;
  for (size_t i = 0; i < menuCases_data.size(); ++i) {
    // Looked up afresh each round, since the template may have been destroyed while the previous
    // picture was loading.
    GameObject* t = templ.Get();
    if (!t) co_return;
    // A copy, because the coroutine is suspended below and a reference into the list would dangle
    // if the list grew meanwhile.
    const MenuCase data = menuCases_data[i];
    Ref<GameObject> clone = Instantiate(t, t->parent());
    clone->name = "button: " + data.TitleText;
    // SelectMenu reads this number back as the window index, so entry 2 opens window 2.
    if (auto* cell = clone->GetComponent<CaseObj>()) cell->NumberCase = int(i);
    ApplyColor(ImageOf(clone.Get()), data.HexColor);
    // The entry's picture is decoded when the menu is first shown (at once if it is).
    Ref<PicturesWhenShown> pictures = clone->AddComponent<PicturesWhenShown>();
    std::vector<uint8_t> bytes;
    co_await FetchPicture(data.UrlMainImage, "Failed to load image: ", bytes);
    GameObject* c = clone.Get();
    if (bytes.empty() || !c || !pictures) co_return;
    pictures->Add(ImageOf(c->GetChild(0)), std::move(bytes), PictureBudgets::TutorialPicture, kCannotShow);
    if (Text* title = TextOf(c->GetChild(1))) title->text = data.TitleText;
    if (Text* desc = TextOf(c->GetChild(2))) desc->text = data.DescriptionText;
    c->SetActive(true);
    // The empty state gives way to the header only once a finished entry is there to show;
    // repeating this for later entries changes nothing.
    if (GameObject* e = emptyState.Get()) e->SetActive(false);
    if (GameObject* h = menuHeader.Get()) h->SetActive(true);
  }
}

// Builds windows strictly in order and publishes each only when complete, so built window i
// belongs to data entry i. If a picture of window 2 fails, the run stops with windows 0 and 1
// usable and a tap on entry 2 does nothing.
Coroutine Tutorial_Manager::GenerateTutorialWindow() {
  Ref<GameObject> templ = VideoPanelExampleObject;
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  for (size_t i = 0; i < videoPanel_data.size(); ++i) {
    GameObject* t = templ.Get();
    if (!t) co_return;
    const VideoPanel data = videoPanel_data[i];
    VideoPanel_Constarct panel;
    Ref<GameObject> clone = Instantiate(t, t->parent());
    // Kept hidden during the waits below, so a half-filled window is not seen.
    clone->SetActive(false);
    clone->name = "Window: " + data.TitleText;
    GameObject* content = clone->GetChild(0);
    // The children are taken by position, so the template's order is fixed: top picture, video
    // title, video object, link button, next button.
    if (!content || content->childCount() < 5) co_return;
    panel.Init(content->GetComponent<RectTransform>(), ImageOf(content->GetChild(0)), TextOf(content->GetChild(1)),
               content->GetChild(2), content->GetChild(3), ImageOf(content->GetChild(4)));
    ApplyColor(ImageOf(content), data.HEX_ColorBgWindow);

    // The window is built now (its entry opens it), its pictures are decoded when it is shown.
    Ref<PicturesWhenShown> pictures = clone->AddComponent<PicturesWhenShown>();
    std::vector<uint8_t> bytes;
    co_await FetchPicture(phone ? data.UrlImage : data.UrlImage_Ipad, "Failed to load Top image: ", bytes);
    // The component sits on the clone, so testing it after each wait also covers a window
    // destroyed in the meantime.
    if (bytes.empty() || !pictures) co_return;
    pictures->Add(panel.TopImage.Get(), std::move(bytes), PictureBudgets::TutorialPicture, kCannotShow);
    if (Text* title = panel.TitleTextVideo.Get()) title->text = data.TitleTextVideo;
    if (GameObject* v = panel.VideoObject.Get())
      if (auto* player = v->GetComponent<VideoPlayer>()) {
        // A refused address leaves the player without one: pressing play says the video cannot play.
        const bool allowed = IsAllowedLessonVideo(data.UrlLinkVideo, documentFromServer);
        if (!allowed) Log::Error("A lesson video from the tutorial server is not an http or https address: " +
                                 Log::Printable(data.UrlLinkVideo));
        player->url = allowed ? data.UrlLinkVideo : std::string();
      }
    panel.isActiveButtonRoblox = data.IsActiveRobloxButton;

    co_await FetchPicture(data.UrlVideoPriview, "Failed to load video priview image: ", bytes);
    if (bytes.empty() || !pictures) co_return;
    Log::Info("Image is loaded");
    if (GameObject* v = panel.VideoObject.Get())
      if (Image* img = ImageOf(v->GetChild(2)))
        pictures->Add(img, std::move(bytes), PictureBudgets::TutorialPicture, kCannotShow);

    co_await FetchPicture(data.UrlBottomImage, "Failed to load image: ", bytes);
    if (bytes.empty() || !pictures) co_return;
    pictures->Add(panel.ButtonNextTutorial.Get(), std::move(bytes), PictureBudgets::TutorialPicture, kCannotShow);
    // Has to follow the assignment of isActiveButtonRoblox above, which decides whether the
    // content shrinks.
    panel.SetSizeWindow();
    // Both lists grow together with no wait between them, so their indices stay equal.
    VideoPanelsObj.push_back(clone);
    videoPanels.push_back(panel);
  }
}

// Every address must pass the player's own check; one from a downloaded document must also be http
// or https, in any letter case, so "HTTPS:" passes and "file:" does not. Without a colon the whole
// text is compared, so "lesson.mp4" is refused.
bool Tutorial_Manager::IsAllowedLessonVideo(const std::string& url, bool fromServer) {
  if (!VideoPlayer::IsAllowedUrl(url)) return false;
  if (!fromServer) return true;
  const size_t colon = url.find(':');
  std::string scheme = url.substr(0, colon);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

// Places the window directly after `oldwindow` when they share a parent; otherwise it is shown
// where it stands. With the window at 0 and the old one at 2, the target is 3, lowered to 2
// because removing the window moves the old one to 1. With the window at 3 and the old one at 1,
// it goes to 2.
void Tutorial_Manager::OpenTutorialWindow(GameObject* oldwindow) {
  GameObject* w = tutorialWindow.Get();
  if (!w) return;
  if (oldwindow && oldwindow->parent() == w->parent()) {
    const int target = oldwindow->GetSiblingIndex() + 1;
    // Moving down the list, the window's own slot frees one place before the target.
    w->SetSiblingIndex(w->GetSiblingIndex() < target ? target - 1 : target);
  }
  w->SetActive(true);
}

void Tutorial_Manager::SelectMenu(GameObject* obj) {
  auto* cell = obj ? obj->GetComponent<CaseObj>() : nullptr;
  if (!cell) return;
  const int n = cell->NumberCase;
  if (n < 0 || n >= int(VideoPanelsObj.size()) || !VideoPanelsObj[size_t(n)]) return;  // not built
  VideoPanelsObj[size_t(n)]->SetActive(true);
  if (auto* a = VideoPanelsObj[size_t(n)]->GetComponent<Animator>(); a && a->HasState("open")) a->Play("open");
  numberActiveWindow = n;
}

// The object stays active for half a second so the closing animation can be seen. The active
// number is cleared at once, so the link and bottom buttons do nothing from then on.
void Tutorial_Manager::CloseWindow(GameObject* obj) {
  if (!obj) return;
  if (auto* a = obj->GetComponent<Animator>()) a->Play("close");
  StartCoroutine(Extensions::SetActiveDelay(obj, false, 0.5f));
  numberActiveWindow = -1;
}

void Tutorial_Manager::OpenButtonLinkToRoblox() {
  if (numberActiveWindow < 0 || numberActiveWindow >= int(videoPanel_data.size())) return;
  UrlOpener::Open(videoPanel_data[size_t(numberActiveWindow)].UrlButtonLinkToRoblox);
}

// Jumps from the open lesson to the one its data names. With three windows built, a value of 2
// opens the last, while 3 is ignored and the current window stays open.
void Tutorial_Manager::OpenBottonButtom() {
  if (numberActiveWindow < 0 || numberActiveWindow >= int(videoPanel_data.size())) return;
  const int t = videoPanel_data[size_t(numberActiveWindow)].TypeBottomButton;
  if (t == -1) return;
  // A window that was not built cannot be opened; the open one stays.
  if (t < 0 || t >= int(VideoPanelsObj.size()) || !VideoPanelsObj[size_t(t)]) return;
  // Hiding comes before showing, so a lesson that names itself ends up visible.
  for (Ref<GameObject>& w : VideoPanelsObj)
    if (w) w->SetActive(false);
  VideoPanelsObj[size_t(t)]->SetActive(true);
  numberActiveWindow = t;
}

// menuCases counts parsed entries but videoPanels counts finished windows, so the two can differ
// while building goes on or after it stopped early.
void Tutorial_Manager::DumpFields(DumpWriter& w) const {
  w.Field("linkToTutorial", linkToTutorial);
  w.Field("menuCases", int(menuCases_data.size()));
  w.Field("videoPanels", int(videoPanels.size()));
  w.Field("numberActiveWindow", numberActiveWindow);
}

}  // namespace tailor
