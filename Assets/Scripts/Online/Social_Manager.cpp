/*
 * Downloads the list of links, checks each entry and builds one cell per accepted entry from a
 * template, fetching the pictures one at a time. Start launches StartUp, which fills `social` and
 * then hands over to GenerateCases, so the list has to be stored before that call. Both routines
 * set done_ at each of their ends, failures included, so done_ says the work is over, not that
 * cells exist; built_ tells that.
 */
#include "Scripts/Online/Social_Manager.h"

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Online/PicturesWhenShown.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/graphics/Sprite.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/Image.h"

namespace tailor {

namespace {
const char* const kBase = "/resources/vestra_ios/social/";
}  // namespace

// The name becomes one segment of the picture addresses, so "a/b" fails on its slash. "." and ".."
// are made of permitted characters and would change the path, hence the separate test for them.
bool Social::IsPlainDirName(const std::string& name) {
  if (name.empty() || name.size() > kMaxDirName || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

std::optional<Social> Social::LoadJson(const std::string& data, std::string* error) {
  std::string err;
  const nlohmann::json root = JsonReader::Parse(data, &err);
  if (!root.is_object()) {
    if (error) *error = err.empty() ? "not a JSON object" : err;
    return std::nullopt;
  }
  const auto it = root.find("socialCases");
  if (it == root.end() || !it->is_array()) {
    if (error) *error = "no \"socialCases\" array";
    return std::nullopt;
  }
  Social s;
  for (const nlohmann::json& e : *it) {
    // Counts accepted entries only, so a rejected one takes no place. With 24 kept, a 25th entry
    // of either sort ends the loop with the log line, while a list of exactly 24 logs nothing.
    if (s.socialCases.size() >= kMaxCases) {
      Log::Info("Social links cut at " + std::to_string(kMaxCases) + " cells");
      break;
    }
    const auto url = JsonReader::String(e, "url_link");
    const auto dir = JsonReader::String(e, "name_dir");
    if (!url || !dir || url->size() > kMaxUrl || !IsPlainDirName(*dir)) {
      Log::Error("Social link entry left out: " + Log::Printable(e.dump().substr(0, 120)));
      continue;
    }
    s.socialCases.push_back({*url, *dir});
  }
  return s;
}

void Social_Manager::Start() { StartCoroutine(StartUp()); }

Coroutine Social_Manager::StartUp() {
  // Offline there is no list to fetch.
  if (Endpoints::Resources().empty()) {
    done_ = true;
    co_return;
  }
  auto req = WebRequest::Get(Endpoints::Resources() + kBase + "social.json");
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() != WebResult::Success) {
    Log::Error("error");
    Log::Error(req->error());
    done_ = true;
    co_return;
  }
  std::string err;
  auto list = Social::LoadJson(req->text(), &err);
  if (!list) {
    Log::Error("Social links unreadable: " + err);
    done_ = true;
    co_return;
  }
  social = std::move(*list);
  // done_ stays false here: GenerateCases sets it once the cells are built.
  StartCoroutine(GenerateCases());
}

Coroutine Social_Manager::GenerateCases() {
  const GameObject* example = exampleCase.Get();
  const std::string base = Endpoints::Resources() + kBase;
  for (const SocialCase& c : social.socialCases) {
    if (!example || !example->parent()) break;
    Ref<GameObject> cellRef = Instantiate(example, example->parent());
    cellRef->name = "Social " + c.name_dir;
    if (CaseObj* co = cellRef->GetComponent<CaseObj>()) co->SetSocialUrl(c.url_link);
    // Into the cell itself, its child 0 and its child 1.
    const char* const pictures[3] = {"plank", "icon", "name"};
    // Kept as downloaded until the Learn window shows the cell.
    Ref<PicturesWhenShown> shown = cellRef->AddComponent<PicturesWhenShown>();
    for (int k = 0; k < 3; ++k) {
      // Built at start for the Learn screen: the pictures wait for idle time.
      auto req = WebRequest::GetTexture(base + c.name_dir + "/" + pictures[k] + ".png", kPictureBudget,
                                        PictureDecode::InBackground);
      req->SendWebRequest();
      co_await Await(*req);
      // Looked up again after the wait, as the cell may be destroyed during the download. The
      // break leaves only the picture loop: the next link still gets its cell, and this one is not
      // counted.
      GameObject* cell = cellRef.Get();
      if (!cell) break;  // taken away meanwhile
      GameObject* target = k == 0 ? cell : cell->GetChild(k - 1);
      Image* img = target ? target->GetComponent<Image>() : nullptr;
      if (req->result() != WebResult::Success || !req->texture()) {
        Log::Error("error");
        Log::Error(req->error());
      } else if (img && shown) {
        shown->Add(img, req->TakeData(), kPictureBudget, "Cannot show a social link picture: ");
        img->type = Image::Type::Simple;
        img->color = {1, 1, 1, 1};
      }
      co_await NextFrame{};
    }
    if (GameObject* cell = cellRef.Get()) {
      // Reached once all three pictures were tried, so a cell with a failed picture is shown and
      // counted too. If its parents are active, this also triggers the decoding of the queued
      // pictures.
      cell->SetActive(true);
      ++built_;
    }
  }
  done_ = true;
}

}  // namespace tailor
