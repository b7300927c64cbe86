#include "Scripts/Online/StickersPanel_Manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/UrlPath.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

GameObject* At(const std::vector<Ref<GameObject>>& list, size_t i) { return i < list.size() ? list[i].Get() : nullptr; }

void SetActive(GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

ScrollRect* ScrollOf(GameObject* go) { return go ? go->GetComponent<ScrollRect>() : nullptr; }

}  // namespace

// The key is encoded as one path segment, so a "/" in it does not split the path. Page 2 of "cat"
// gives "/api/search/cat/?page=2".
std::string StickersPanel_Manager::SearchPath(const std::string& key, int page) {
  return "/api/search/" + UrlPath::EncodeSegment(key) + "/?page=" + std::to_string(page);
}

std::string StickersPanel_Manager::CutKey(const std::string& text) {
  size_t end = 0;
  for (int n = 0; n < kMaxKeyChars && end < text.size(); ++n) {
    // Steps over the first byte of a character, then over its continuation bytes (10xxxxxx), so
    // the cut does not split one: 64 two-byte letters keep 128 bytes.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

RecyclingGrid* StickersPanel_Manager::ResultsGrid() const {
  GameObject* list = At(contentParents, 1);
  return list ? list->GetComponent<RecyclingGrid>() : nullptr;
}

void StickersPanel_Manager::Start() {
  anim = GetComponent<Animator>();
  if (GameObject* list = At(contentParents, 1)) {
    RecyclingGrid* rg = list->GetComponent<RecyclingGrid>();
    if (!rg) {
      // A list the scene gave no grid of its own: every result gets a cell.
      rg = list->AddComponent<RecyclingGrid>();
      rg->scroll = ScrollOf(At(contentParents, 0));
    }
    rg->cellTemplate = Child(list, 0);
    Ref<StickersPanel_Manager> self(this);
    rg->bind = [self](GameObject* cell, int item) {
      if (StickersPanel_Manager* p = self.Get()) p->BindResult(cell, item);
    };
    rg->unbind = [self](GameObject* cell, int item) {
      if (StickersPanel_Manager* p = self.Get()) p->UnbindResult(cell, item);
    };
    rg->SetCount(static_cast<int>(results_.size()));
  }
  // The input takes no more than a search key may hold, so what it shows is what is searched.
  if (InputField* f = inputField.Get()) f->characterLimit = kMaxKeyChars;
  StartCoroutine(LoadKeysCoroutine());
  if (!vecticalScrollRect) vecticalScrollRect = ScrollOf(At(contentParents, 0));
}

void StickersPanel_Manager::Update() {
  // Runs before TimerSearch, so a text changed in this frame restarts the countdown before the old
  // one can run out.
  InputField_Manager();
  TimerSearch();
  ShadingImage_Manager();
}

void StickersPanel_Manager::LateUpdate() {
  // One underline, under the selected tab, whichever way it was selected.
  for (const auto& t : viewTabs) {
    CaseObj* c = t.Get();
    GameObject* line = c && c->gameObject()->childCount() > 1 ? c->gameObject()->GetChild(1) : nullptr;
    if (line && line->activeSelf() != c->isSelected) line->SetActive(c->isSelected);
  }
}

void StickersPanel_Manager::OnEnable() {
  // Thumbnails whose downloads ended when the panel was hidden are asked again.
  if (RecyclingGrid* rg = ResultsGrid()) rg->Rebind();
}

void StickersPanel_Manager::OnDisable() {
  // The panel's routines end with it, so nothing is being asked any more.
  SetActive(waitIcon.Get(), false);
  thumbnails_.Stopped();
}

std::string StickersPanel_Manager::InputText() const {
  const InputField* f = inputField.Get();
  return f ? f->text() : std::string();
}

float StickersPanel_Manager::ResultsHeight() const {
  GameObject* list = At(contentParents, 1);
  return list ? list->rectTransform()->rect().height : 0.0f;
}

void StickersPanel_Manager::BindResult(GameObject* cell, int item) {
  if (item < 0 || item >= static_cast<int>(results_.size())) return;
  const ImageInfo& info = results_[static_cast<size_t>(item)];
  cell->name = "Result " + std::to_string(item);
  CaseObj* c = cell->GetComponent<CaseObj>();
  if (!c) c = cell->AddComponent<CaseObj>();
  c->CaseType = TypeCase::SEARCH_STICKER;
  c->NumberCase = item;
  c->SetBigImageUrl(info.file_url);
  Ref<StickersPanel_Manager> self(this);
  const TexturePtr picture = thumbnails_.Want(this, info.thumbnail_url, item, [self](int result, const TexturePtr& t) {
    StickersPanel_Manager* p = self.Get();
    RecyclingGrid* rg = p ? p->ResultsGrid() : nullptr;
    if (GameObject* now = rg ? rg->CellOf(result) : nullptr) p->ShowThumbnail(now, t);
  });
  ShowThumbnail(cell, picture);
}

void StickersPanel_Manager::UnbindResult(GameObject* cell, int) { ShowThumbnail(cell, nullptr); }

void StickersPanel_Manager::ShowThumbnail(GameObject* cell, const TexturePtr& picture) {
  // Hidden until its own picture is there (a failed one stays hidden).
  GameObject* holder = Child(cell, 0);
  RawImage* img = holder ? holder->GetComponent<RawImage>() : nullptr;
  if (!img) return;
  img->texture = picture;
  SetActive(holder, picture != nullptr);
}

float StickersPanel_Manager::sliderPositionValueY() const {
  const ScrollRect* sr = vecticalScrollRect.Get();
  return sr ? sr->verticalNormalizedPosition() : 1.0f;
}

// Asks for the next page when the view is at its bottom and no page asked from here is still
// pending. numberPage is the page to ask next, so page 25 is the last one.
void StickersPanel_Manager::sliderPositionValueY(float v) {
  if (v > 0 || isLoadedAdditionalPage) return;
  // The countdown belongs to a text not searched yet: its pages start when it runs out.
  if (isTimerActive || numberPage > kMaxPages) return;
  // oldHeightScrollRect was read before the last page's cells were laid out. With 600 then and
  // 1200 now the next page is asked; a page that added nothing leaves both equal, and paging
  // stops.
  if (oldHeightScrollRect < ResultsHeight()) {
    StartCoroutine(GetSearchContentCoroutine(false));
    isLoadedAdditionalPage = true;
  }
}

// Takes over a new search text: paging goes back to 1, the countdown starts afresh and the results
// list replaces child 0 of the view. InputField_Manager also calls it with an empty text and then
// puts the catalogue back itself.
void StickersPanel_Manager::key_manager(const std::string& t) {
  numberPage = 1;
  key_manager_temp = CutKey(t);
  isTimerActive = true;
  _timer = maxTimerForStartSearch;
  GameObject* view = At(contentParents, 0);
  SetActive(view, true);
  SetActive(At(contentParents, 2), false);
  SetActive(At(contentParents, 1), true);
  SetActive(noFindedMessageObj.Get(), false);
  SetActive(Child(view, 0), false);
  if (ScrollRect* sr = vecticalScrollRect.Get())
    if (GameObject* results = Child(view, 1)) sr->content = results->rectTransform();
}

void StickersPanel_Manager::InputField_Manager() {
  if (numberTypeContent != 0) return;
  const std::string text = InputText();
  SetActive(buttonClearText.Get(), !text.empty());
  if (!text.empty()) {
    sliderPositionValueY(sliderPositionValueY());
    // The comparison relies on the input holding at most kMaxKeyChars characters. A longer text
    // would differ from its cut key each frame, and the countdown would not run out.
    if (text != key_manager()) key_manager(text);
    return;
  }
  GameObject* view = At(contentParents, 0);
  GameObject* first = Child(view, 0);
  if (ScrollRect* sr = vecticalScrollRect.Get(); sr && first && sr->content.Get() != first->rectTransform())
    sr->content = first->rectTransform();
  // An empty key means the catalogue is back already, so the steps below run once per emptied
  // text.
  if (key_manager().empty()) return;
  // The text was just emptied: back to the catalogue, and the results go.
  SetActive(noFindedMessageObj.Get(), false);
  // Comes before the SetActive calls because the setter shows the results and hides child 0. The
  // countdown it starts is needed too: when it ends, TimerSearch stops what the old search still
  // had running.
  key_manager("");
  SetActive(view, true);
  SetActive(At(contentParents, 1), false);
  SetActive(first, true);
  ClearFindedObjects();
}

void StickersPanel_Manager::TimerSearch() {
  if (!isTimerActive) return;
  if (_timer > 0) {
    _timer -= Time::deltaTime;
    return;
  }
  // Whatever the previous search still had running (pages, thumbnails, the key list) stops.
  StopAllCoroutines();
  // Has to follow the stop, which would end this new search as well.
  StartCoroutine(GetSearchContentCoroutine(true));
  isTimerActive = false;
}

void StickersPanel_Manager::ShadingImage_Manager() {
  if (!shadingImageStickers && !shadingImages.empty()) shadingImageStickers = shadingImages[0];
  Image* img = shadingImageStickers.Get();
  const ScrollRect* sr = vecticalScrollRect.Get();
  if (!img || !sr) return;
  const float y = sr->verticalNormalizedPosition();
  // Grows with the distance from the top: 0 at y = 1, 0.4 at 0.98, and full from 0.95 down. fabs
  // gives the same for a pull past the top.
  Extensions::SetAlphaColor(img, std::min(std::fabs(y - 1) * 20, 1.0f));
}

void StickersPanel_Manager::SetKeyInInputSearch(const std::string& key) {
  // Restarts the countdown even if the key equals the text in the input, a case where
  // InputField_Manager would see no change. A different key is picked up by it on a later Update.
  key_manager(InputText());
  if (InputField* f = inputField.Get()) f->SetText(key);
}

void StickersPanel_Manager::ClearInputText() {
  if (InputField* f = inputField.Get()) f->SetText("");
}

void StickersPanel_Manager::ClearFindedObjects() {
  results_.clear();
  thumbnails_.Clear();
  if (RecyclingGrid* rg = ResultsGrid()) rg->SetCount(0);
}

void StickersPanel_Manager::OpenStickerTypeContent(int type, bool, bool) {
  const bool stickers = type == 0;
  // The second view is entry 1 in shadingImages and viewTabs, but entry 2 in contentParents.
  if (shadingImages.size() > (stickers ? 0u : 1u)) shadingImageStickers = shadingImages[stickers ? 0 : 1];
  vecticalScrollRect = ScrollOf(At(contentParents, stickers ? 0 : 2));
  numberTypeContent = type;
  // For a type other than 0, InputField_Manager ignores the input, so the old key and its results
  // stay until type 0 is opened again and the empty text clears them.
  ClearInputText();
  if (type != 0 && type != 2) return;
  SetActive(uploadStickerPanel.Get(), stickers);
  if (InputField* f = inputField.Get()) SetActive(f->gameObject(), stickers);
  SetActive(keysRow.Get(), stickers);
  SetActive(At(contentParents, 0), stickers);
  SetActive(At(contentParents, 2), !stickers);
  // Reopening a view always starts from the tab of the view, even when it is selected already.
  const size_t tab = stickers ? 0 : 1;
  if (CaseObj* c = tab < viewTabs.size() ? viewTabs[tab].Get() : nullptr) c->SelectCase(true);
}

Coroutine StickersPanel_Manager::LoadKeysCoroutine() {
  if (Endpoints::Resources().empty()) co_return;  // offline: no suggestions
  auto req = WebRequest::Get(Endpoints::Resources() + "/resources/vestra_ios/Keys.json");
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() == WebResult::ConnectionError) {
    Log::Error(req->error());
    co_return;
  }
  if (req->result() != WebResult::Success) co_return;
  Log::Info(Log::Printable(req->text()));
  std::string error;
  std::optional<Keys_Manager> read = Keys_Manager::LoadJson(req->text(), &error);
  if (!read) {
    Log::Info("Keys.json not read: " + error);
    co_return;
  }
  keys = std::move(*read);
  GameObject* row = keysContaner.Get();
  GameObject* templ = Child(row, 0);
  if (!templ) co_return;
  for (const std::string& key : keys.Keys) {
    // The row then holds the template and the copies: with the template alone at first, the first
    // copy makes childCount 2 and is named "Key Cell 0".
    GameObject* cell = Instantiate(templ, row);
    // Named by place, not by key: a key may hold "/", which a scene path would take apart.
    cell->name = "Key Cell " + std::to_string(row->childCount() - 2);
    if (Text* t = Child(cell, 0) ? Child(cell, 0)->GetComponent<Text>() : nullptr) t->text = "#" + key;
    CaseObj* c = cell->GetComponent<CaseObj>();
    if (!c) c = cell->AddComponent<CaseObj>();
    c->CaseType = TypeCase::KEY;
    c->Set_StickersPanelManager(this, key);
    cell->SetActive(true);
  }
}

Coroutine StickersPanel_Manager::GetSearchContentCoroutine(bool isClear) {
  Ref<GameObject> wait = waitIcon;
  SetActive(wait.Get(), true);
  if (isClear) {
    ClearFindedObjects();
    // A new text pages on only once one of its pages has added cells.
    oldHeightScrollRect = std::numeric_limits<float>::max();
  }
  if (!key_manager().empty()) {
    const int page = numberPage;
    ++numberPage;
    if (Endpoints::Api().empty()) {
      Log::Info("Sticker search is offline: page " + std::to_string(page) + " not asked");
      // Said once per text, so the empty list does not read as "nothing found".
      if (page == 1)
        if (Messages* m = messages.Get()) m->Show("Sticker search needs the internet", "Для поиска стикеров нужен интернет");
    } else {
      auto req = WebRequest::Get(Endpoints::Api() + SearchPath(key_manager(), page));
      req->SendWebRequest();
      co_await Await(*req);
      std::optional<std::vector<ImageInfo>> read;
      std::string error;
      if (req->result() == WebResult::Success) {
        if (auto page = ImageInfo::LoadJson(req->text()))
          read = std::move(*page);
        else
          error = page.error().text;
      } else {
        error = req->error();
      }
      if (!read) {
        // A failed or unreadable page adds nothing; its number is used up all the same.
        Log::Error("Search page " + std::to_string(page) + ": " + Log::Printable(error));
      } else {
        ImgInfo = std::move(*read);
        if (ImgInfo.empty() && numberPage == 2) {
          SetActive(noFindedMessageObj.Get(), true);
          SetActive(wait.Get(), false);
          co_return;
        }
        RecyclingGrid* rg = ResultsGrid();
        for (const ImageInfo& info : ImgInfo) {
          if (!rg || results_.size() >= kMaxResultCells) break;
          results_.push_back(info);
        }
        // The new results take their places after the others, whose cells stay as they are (a
        // finger may be on one); theirs (and their thumbnails) come as they near the view.
        if (rg) rg->Extend(static_cast<int>(results_.size()));
        isLoadedAdditionalPage = false;
        // Read before the new places are laid out: the list has grown once they are.
        oldHeightScrollRect = ResultsHeight();
      }
    }
  }
  SetActive(wait.Get(), false);
  if (numberPage == 2) StartCoroutine(GetSearchContentCoroutine(false));
}

void StickersPanel_Manager::DumpFields(DumpWriter& w) const {
  w.Field("numberTypeContent", numberTypeContent);
  w.Field("key_manager", key_manager_temp);
  w.Field("numberPage", numberPage);
  w.Field("isTimerActive", isTimerActive);
  w.Field("isLoadedAdditionalPage", isLoadedAdditionalPage);
  w.Field("results", static_cast<int>(results_.size()));
  w.Field("thumbnails", static_cast<int>(thumbnails_.cache().pictures()));
  w.Field("keys", static_cast<int>(keys.Keys.size()));
}

}  // namespace tailor
