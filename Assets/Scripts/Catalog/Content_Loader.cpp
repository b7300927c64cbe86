#include "Scripts/Catalog/Content_Loader.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Startup/AppSetup.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Config.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/BundleCache.h"
#include "engine/io/BundleRequest.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/ImagePrefetch.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

const char* kKindFolders[2] = {"1.Shirt", "2.Pants"};

bool Contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

template <class T>
const T* At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? &v[i] : nullptr;
}

// A link file as people write it: a line, perhaps with a line break or spaces around it.
std::string TrimmedLink(const std::string& text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(text.begin(), text.end(), space);
  auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  return first < last ? std::string(first, last) : std::string();
}

GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

Image* ChildImage(GameObject* go, int i) {
  GameObject* c = Child(go, i);
  return c ? c->GetComponent<Image>() : nullptr;
}

void SetChildActive(GameObject* go, int i, bool active) {
  if (GameObject* c = Child(go, i)) c->SetActive(active);
}

// Characters, not bytes: a Cyrillic group name is as wide as a Latin one of the same length.
int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Decimal digits of a name in order, as a number (0 when there are none).
int DigitsOf(const std::string& name) {
  long long v = 0;
  bool any = false;
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) {
      v = std::min<long long>(v * 10 + (c - '0'), 1 << 30);
      any = true;
    }
  return any ? static_cast<int>(v) : 0;
}

// A content name as the index keys it: lower case, without a picture's extension.
std::string IndexName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    const size_t n = std::strlen(ext);
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) {
      name.resize(name.size() - n);
      break;
    }
  }
  return name;
}

// Generation hands the frame back once it has used this much of it.
constexpr std::chrono::milliseconds kGenerationFrameBudget{8};
// Built-in folders listed for the content index at most (as many as a bundle may hold).
constexpr size_t kMaxIndexedFiles = 100000;

struct FrameBudget {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool Spent() const { return std::chrono::steady_clock::now() - start > kGenerationFrameBudget; }
  void Renew() { start = std::chrono::steady_clock::now(); }
};

// Pause before another try at an unreachable server: short at first, then growing, so that a
// dead server is not asked every frame.
float RetryPause(int attempt) { return std::min(10.0f, 0.5f * static_cast<float>(1 << std::min(attempt, 5))); }

// A content bundle is of use only when its catalogue description reads: the bundle cache
// neither stores nor answers with one that fails this.
bool DescriptionReads(const ContentBundle& bundle, std::string* why) {
  const auto text = bundle.LoadText("assets/resources/Loader.json");
  std::string err = "no \"assets/resources/Loader.json\" in the content bundle";
  if (text && JsonObj::LoadJson(*text, &err)) return true;
  if (why) *why = "Catalogue description unreadable: " + err;
  return false;
}


}  // namespace

// The "00" pattern: a whole number of at least two digits, halves rounded up.
std::string FormatProgress(float p) {
  const long v = static_cast<long>(std::floor(static_cast<double>(p) + 0.5));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}

// A version number as the platform's number reader takes it: the decimal comma form ("1,6").
std::optional<double> ReadVersionNumber(const std::string& text) {
  std::string t;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += c;
  if (t.empty()) return std::nullopt;
  int commas = 0;
  for (char c : t) {
    if (c == ',') {
      ++commas;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  if (commas > 1 || t.front() == ',' || t.back() == ',') return std::nullopt;
  std::replace(t.begin(), t.end(), ',', '.');
  return std::strtod(t.c_str(), nullptr);
}

std::optional<BundleVersionReply> ReadBundleVersionReply(const std::string& text) {
  const auto j = JsonReader::Parse(text);
  std::optional<uint32_t> version;
  if (j.is_object()) {
    auto v = j.find("version_android");
    if (v != j.end() && v->is_number_unsigned() && v->get<uint64_t>() <= 0xFFFFFFFFull) {
      version = static_cast<uint32_t>(v->get<uint64_t>());
    } else if (v != j.end() && v->is_string()) {
      const std::string s = v->get<std::string>();
      if (!s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const unsigned long long n = std::strtoull(s.c_str(), nullptr, 10);
        if (n <= 0xFFFFFFFFull) version = static_cast<uint32_t>(n);
      }
    }
  }
  const auto address = JsonReader::String(j, "asset_bundle_android");
  if (!version || !address) return std::nullopt;
  return BundleVersionReply{*version, *address};
}

// ---- Creation and start -------------------------------------------------------------------

void Content_Loader::Awake() {
  tMaker = GetComponent<TextureMaker>();
  manager = GetComponent<Manager>();
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  AdsImageLink = phone ? "/resources/vestra_android/ads/adsimage_new.png"
                       : "/resources/vestra_android/ads/adsimage_newipad.png";
  AdsDataLink = "/resources/vestra_android/ads/url.txt";
  customAds = std::make_shared<CustomAdsLoader>(this);
  // The content source is a scene setting; the configuration may choose it for every scene.
  const std::string source = Config::GetString("content.source");
  if (source == "server") Type_Load = TypeLoad::SERVER;
  if (source == "local") Type_Load = TypeLoad::LOCAL;
}

void Content_Loader::Start() { StartCoroutine(StartRoutine()); }

Coroutine Content_Loader::StartRoutine() {
  co_await LoadAssetBandle_Data();
  // A start with good cached content does not wait on the app version check: it ends on its own
  // and shows the new-version window when it finds a newer app.
  auto versionCheck = StartCoroutine(LoadVersionApp());
  if (!HasCachedContent())
    while (versionCheck.Running()) co_await NextFrame{};
  if (customAds && !Endpoints::Resources().empty()) StartCoroutine(customAds->LoadCustomAdsData());
  StartCoroutine(LoadVersionAssetBundleCoroutine());
  numberSession = Settings::Increment("numberSession");  // stops at the largest int
}

void Content_Loader::OnApplicationQuit() {
  // The assets already taken from the bundle stay valid.
  if (assetBundle) assetBundle->Unload();
}

// ---- Server checks ------------------------------------------------------------------------

Coroutine Content_Loader::LoadAssetBandle_Data() {
  // Offline there is no address to ask, and no request is made at all.
  if (Endpoints::Api().empty()) co_return;
  auto req = WebRequest::Get(Endpoints::Api() + "/api/current_asset_bundle/");
  req->SendWebRequest();
  co_await Await(*req);
  versionUnreachable_ = req->result() == WebResult::ConnectionError;
  if (req->result() == WebResult::Success) {
    if (const auto reply = ReadBundleVersionReply(req->text())) {
      loadedVersionAssetBundle = reply->version;
      urlAssetBundle = reply->address;
    } else {
      Log::Error("Content version reply lacks \"version_android\" or \"asset_bundle_android\"");
    }
  } else {
    Log::Error(req->error());
  }
}

Coroutine Content_Loader::LoadVersionApp() {
  std::string own = Config::GetString("app.version", "1.0");
  std::replace(own.begin(), own.end(), '.', ',');
  const double appVersion = ReadVersionNumber(own).value_or(0);
  if (Endpoints::Resources().empty()) co_return;
  auto req = WebRequest::Get(Endpoints::Resources() + "/resources/vestra_android/versionApp.txt");
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() == WebResult::Success) {
    // A reply that is no number counts as no newer version.
    const auto server = ReadVersionNumber(req->text());
    if (server) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", *server);
      Log::Info(shown);
      if (*server > appVersion) {
        if (GameObject* w = versionCheckerWindow.Get()) {
          w->SetActive(true);
          if (GameObject* c = Child(Child(w, 0), 2))
            if (Text* t = c->GetComponent<Text>()) t->text += std::string(" ") + shown;
        }
        IsCurrentVersionApp = false;
      }
    } else {
      Log::Info("App version reply is not a number");
    }
  } else {
    Log::Info(req->error());
  }
}

std::optional<uint32_t> Content_Loader::StoredVersion() {
  if (!Settings::HasKey("VersionAssetBudle")) return std::nullopt;
  const std::string stored = Settings::GetString("VersionAssetBudle");
  const unsigned long long v = std::strtoull(stored.c_str(), nullptr, 10);
  if (stored.empty() || v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(v);
}

bool Content_Loader::HasCachedContent() const {
  if (Type_Load != TypeLoad::SERVER) return false;
  const auto stored = StoredVersion();
  return stored && !BundleCache::FindCached(*stored).empty();
}

size_t Content_Loader::SessionBundleBudget() { return kSessionBundleLimits * WebRequest::Options().maxBundleBytes; }

bool Content_Loader::UseKeptBundle(const std::string& path, uint32_t version) {
  std::string err;
  auto bundle = ContentBundle::LoadFromFile(path, &err);
  if (!bundle || !DescriptionReads(*bundle, &err)) {
    // Never offered again: the next start asks the server instead.
    Log::Error("Cached content unusable: " + err);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
  }
  assetBundle = bundle;
  Extensions::VersionAssetBudle = version;
  HideNotice(true);
  return true;
}

Coroutine Content_Loader::LoadVersionAssetBundleCoroutine() {
  if (Type_Load == TypeLoad::LOCAL) {
    StartCoroutine(LoadJson());
    co_return;
  }
  if (!IsCurrentVersionApp) co_return;  // the new-version window is the way out
  // A version check that answers late, once the loading has begun, leaves it running.
  if (bundleCheckStarted_) co_return;
  bundleCheckStarted_ = true;
  if (const auto stored = StoredVersion()) Extensions::VersionAssetBudle = *stored;
  // Without the version service there is no address to ask: rather than clearing a good cache
  // and waiting for nothing, start from the cached catalogue, or ask again after a pause.
  for (int attempt = 0; urlAssetBundle.empty(); ++attempt) {
    const std::string cached = BundleCache::FindCached(Extensions::VersionAssetBudle);
    if (!cached.empty() && UseKeptBundle(cached, Extensions::VersionAssetBudle)) {
      Log::Info("Content version unknown: using the cached content " + std::to_string(Extensions::VersionAssetBudle));
      BundleCache::PruneExcept(cached);
      StartCoroutine(LoadJson());
      co_return;
    }
    NoteFailure(versionUnreachable_);
    co_await RetryWait(RetryPause(attempt));
    co_await LoadAssetBandle_Data();
  }
  if (loadedVersionAssetBundle != Extensions::VersionAssetBudle) {
    // The bundle kept so far, and its stored version, stay until the new one has arrived and
    // passed its checks: a new bundle that fails leaves the start on the kept one.
    keptVersion_ = Extensions::VersionAssetBudle;
    Extensions::VersionAssetBudle = loadedVersionAssetBundle;
  }
  StartCoroutine(LoadJson());
}

void Content_Loader::KeepNewVersion(const std::string& path, uint32_t version) {
  BundleCache::PruneExcept(path);
  Log::Info("Cache clear!");
  Settings::SetString("VersionAssetBudle", std::to_string(version));
}

Coroutine Content_Loader::FinishNewContent(std::shared_ptr<BundleRequest> req, uint32_t version) {
  const size_t counted = req->bytesReceived();
  while (!req->isDone()) co_await Seconds(0.25f);
  sessionBundleBytes_ += req->bytesReceived() - std::min(counted, req->bytesReceived());
  if (req->result() != WebResult::Success) {
    Log::Error("New content " + std::to_string(version) + " not stored: " + req->error());
    co_return;
  }
  // The running catalogue keeps its bundle; the next start opens the new one from the cache
  // and drops the old.
  Settings::SetString("VersionAssetBudle", std::to_string(version));
  Log::Info("New content " + std::to_string(version) + " stored for the next start");
}

// ---- Description and hand-over -----------------------------------------------------------

void Content_Loader::SetProgress(float p) {
  if (p > 0) {
    HideNotice(false);  // data is flowing; a failure of this try shows the notice again
    if (Text* t = textLoadProgress.Get()) t->gameObject()->SetActive(true);
    if (GameObject* b = bounceLoadProgress.Get()) b->SetActive(false);
  }
  if (Text* t = textLoadProgress.Get()) t->text = FormatProgress(p) + "%";
  if (Image* bar = sliderLoadProgress.Get()) {
    const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
    bar->rectTransform()->SetHeight(phone ? 2 * p + 250 : p + 180);
  }
}

Coroutine Content_Loader::LoadJson() {
  if (Type_Load == TypeLoad::LOCAL) {
    const auto text = Resources::LoadText("Loader");
    if (!text) {
      Log::Error("Dont find 'resources' files, plese unhide folder or select type on load 'SERVER'");
      co_return;
    }
    std::string err;
    _json = JsonObj::LoadJson(*text, &err);
    if (!_json) {
      Log::Error("Catalogue description unreadable: " + err);
      co_return;
    }
    co_await GenerateAll();
    while (storiesWindow && storiesWindow->activeSelf()) co_await NextFrame{};
    co_await FadeIntoMain();
    co_return;
  }

  std::shared_ptr<BundleRequest> req;
  // The content kept so far, while a new version is on its way: what the start falls back on.
  std::string kept = keptVersion_ ? BundleCache::FindCached(*keptVersion_) : std::string();
  const uint32_t wanted = Extensions::VersionAssetBudle;
  auto fallBack = [&](const std::string& why) {
    if (kept.empty()) return false;
    const std::string path = std::exchange(kept, std::string());
    if (!UseKeptBundle(path, *keptVersion_)) return false;
    Log::Info("New content " + std::to_string(wanted) + " " + why + ": starting on the cached content " +
              std::to_string(*keptVersion_));
    return true;
  };
  // Loading goes back to its start after a failed download, for as long as it takes.
  while (!assetBundle) {
    if (!BundleCache::ready()) co_await NextFrame{};
    req = BundleCache::Request(urlAssetBundle, wanted, DescriptionReads);
    // The grace is real time, as the download's is: a busy machine running headless (1/60 s a
    // frame, no sleeping) would pass 10 s of app time long before a sound bundle has arrived.
    const auto started = std::chrono::steady_clock::now();
    float lastUpdate = 0;
    bool late = false;
    while (!req->isDone()) {
      if (Time::time - lastUpdate > 0.05f) {
        SetProgress(req->downloadProgress() * 100);
        lastUpdate = Time::time;
      }
      if (!kept.empty() && std::chrono::steady_clock::now() - started > std::chrono::duration<float>(kNewContentGrace)) {
        late = true;
        break;
      }
      co_await Seconds(0.05f);
    }
    if (late) {
      if (fallBack("still downloading")) {
        sessionBundleBytes_ += req->bytesReceived();
        StartCoroutine(FinishNewContent(std::move(req), wanted));
        break;
      }
      while (!req->isDone()) co_await Seconds(0.05f);
    }
    co_await NextFrame{};
    sessionBundleBytes_ += req->bytesReceived();
    if (req->result() == WebResult::Success && req->bundle()) {
      assetBundle = req->bundle();
      HideNotice(true);
      // Copies stored under other names (an older version, an older naming) are of no more use.
      if (keptVersion_ || !StoredVersion() || *StoredVersion() != wanted) {
        KeepNewVersion(req->path(), wanted);
      } else {
        BundleCache::PruneExcept(req->path());
      }
      break;
    }
    Log::Error(req->error());
    const bool overLimit = req->overLimit();
    const bool noConnection = req->result() == WebResult::ConnectionError;
    req.reset();
    if (fallBack("unavailable")) break;
    // A reply over the limit would come as large again, and the run has its budget of bytes:
    // the next try is the user's.
    const bool budgetSpent = sessionBundleBytes_ >= SessionBundleBudget();
    if (overLimit || budgetSpent) {
      Log::Error(overLimit ? "Content bundle over its limit: waiting for Retry"
                           : "Content bundle budget of this run spent: waiting for Retry");
      SetProgress(0);  // nothing is on its way any more
      NoteFailure(false, true);
      co_await RetryWait(std::numeric_limits<float>::infinity());
      continue;
    }
    NoteFailure(noConnection);
    co_await RetryWait(RetryPause(bundleAttempts_++));
  }

  const auto text = assetBundle->LoadText("assets/resources/Loader.json");
  std::string err = "no \"assets/resources/Loader.json\" in the content bundle";
  if (text) _json = JsonObj::LoadJson(*text, &err);
  if (!_json) {
    Log::Error("Catalogue description unreadable: " + err);
    co_return;
  }
  co_await GenerateAll();
  if (storiesWindow && storiesWindow->activeSelf()) {
    while (storiesWindow && storiesWindow->activeSelf()) co_await NextFrame{};
    co_await Seconds(1);
  }
  auto showText = [this](const std::string& s) {
    if (Text* t = textLoadProgress.Get()) {
      t->text = s;
      t->gameObject()->SetActive(true);
    }
    if (GameObject* b = bounceLoadProgress.Get()) b->SetActive(false);
  };
  if (numberSession != 1) {
    showText("please, wait...");
    co_await Seconds(5);
    ShowInterstitialAd();
  }
  showText("100%");
  co_await FadeIntoMain();
  req.reset();
}

void Content_Loader::NoteFailure(bool noConnection, bool stopped) {
  if (++failedTries_ < kFailuresBeforeNotice && !stopped) return;
  GameObject* notice = loadingNotice.Get();
  if (!notice) return;
  GameObject* stoppedMessage = stopped ? noticeStopped.Get() : nullptr;
  if (GameObject* m = noticeNoConnection.Get()) m->SetActive(noConnection && !stoppedMessage);
  if (GameObject* m = noticeUnavailable.Get()) m->SetActive(!noConnection && !stoppedMessage);
  if (GameObject* m = noticeStopped.Get()) m->SetActive(stoppedMessage != nullptr);
  if (!notice->activeSelf()) {
    Log::Info(noConnection ? "Loading notice: no connection" : "Loading notice: content unavailable");
    notice->SetActive(true);
  }
  // The notice takes the place of the indicator, which says nothing while it is up.
  if (GameObject* b = bounceLoadProgress.Get()) b->SetActive(false);
  if (Text* t = textLoadProgress.Get()) t->gameObject()->SetActive(false);
}

void Content_Loader::HideNotice(bool contentArrived) {
  if (contentArrived) failedTries_ = 0;
  GameObject* notice = loadingNotice.Get();
  if (!notice || !notice->activeSelf()) return;
  notice->SetActive(false);
  if (GameObject* b = bounceLoadProgress.Get()) b->SetActive(true);
}

Coroutine Content_Loader::RetryWait(float seconds) {
  retryNow_ = false;
  const float until = Time::time + seconds;
  while (Time::time < until && !retryNow_) co_await NextFrame{};
  if (retryNow_) Log::Info("Retry asked: trying again now");
  retryNow_ = false;
}

void Content_Loader::ShowInterstitialAd() {
  if (Ads_Runner* ads = manager ? manager->adsRunner.Get() : nullptr) ads->ShowInterstitial();
}

void Content_Loader::PrefetchPictures() const {
  auto prefetch = [this](const ContentPath& path) {
    ++contentLookups_;
    if (Type_Load == TypeLoad::LOCAL)
      Resources::PrefetchTexture(path.local, path.budget);
    else if (assetBundle)
      assetBundle->PrefetchTexture(path.bundle, path.budget);
  };
  // The slowest first: the wrapper cells' fronts (each reads a whole sheet), then what the first
  // frames show.
  const ImageReduction front = WrapperCellFront();
  for (size_t i = 0; i < _json->GroupWrapperNames.size() && i < _json->CountWrapperInGroup.size(); ++i) {
    const std::string& group = _json->GroupWrapperNames[i];
    const int count = ItemLimit(_json->CountWrapperInGroup[i], WrapperPath(group, "#"));
    for (int n = 0; n < count; ++n) {
      const ContentPath path = WrapperPath(group, std::to_string(n));
      ++contentLookups_;
      if (Type_Load == TypeLoad::LOCAL)
        Resources::PrefetchTextureReduced(path.local, front, path.budget);
      else if (assetBundle)
        assetBundle->PrefetchTextureReduced(path.bundle, front, path.budget);
    }
  }
  for (int c = 0; c < 2; ++c)
    for (int n = 0; n < maskCounts_[c]; ++n) prefetch(PreviewPath(c, std::to_string(n)));
  for (size_t i = 0; i < _json->GroupStickerNames.size() && i < _json->CountStickersInGroup.size(); ++i) {
    const std::string& group = _json->GroupStickerNames[i];
    const int count = ItemLimit(_json->CountStickersInGroup[i], StickerPath(group, "#"));
    for (int n = 0; n < count; ++n) prefetch(StickerPath(group, std::to_string(n)));
  }
}

void Content_Loader::IndexContent() {
  presentItems_.clear();
  std::vector<std::string> names;
  if (Type_Load == TypeLoad::LOCAL) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = Resources::Root();
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && names.size() < kMaxIndexedFiles; it.increment(ec))
      if (it->is_regular_file(ec)) names.push_back(it->path().lexically_relative(root).generic_string());
  } else if (assetBundle) {
    names = assetBundle->AssetNames();
  }
  // Every run of digits in a name is a possible item number; the name with "#" in its place is
  // the pattern it counts for. Numbers the generation would never reach are not noted.
  for (const std::string& raw : names) {
    const std::string name = IndexName(raw);
    for (size_t i = 0; i < name.size();) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
      const size_t digits = j - i;
      // Only the way the number is written in a path counts: no leading zero, nothing too long.
      if (digits <= 9 && (digits == 1 || name[i] != '0')) {
        const int n = std::stoi(name.substr(i, digits));
        if (n < JsonObj::kMaxItemsInList) {
          int& top = presentItems_[name.substr(0, i) + "#" + name.substr(j)];
          top = std::max(top, n + 1);
        }
      }
      i = j;
    }
  }
}

int Content_Loader::ItemLimit(int count, const ContentPath& pattern) const {
  const auto it = presentItems_.find(IndexName(Type_Load == TypeLoad::LOCAL ? pattern.local : pattern.bundle));
  const int present = it == presentItems_.end() ? 0 : it->second;
  return std::clamp(std::min(count, present), 0, JsonObj::kMaxItemsInList);
}

Coroutine Content_Loader::GenerateAll() {
  const auto started = std::chrono::steady_clock::now();
  IndexContent();
  for (int c = 0; c < 2; ++c)
    maskCounts_[c] = ItemLimit(c == 0 ? _json->CountMaskShirt : _json->CountMaskPants, PreviewPath(c, "#"));
  for (int c = 0; c < 2; ++c) {
    const int asked = c == 0 ? _json->CountMaskShirt : _json->CountMaskPants;
    if (asked > maskCounts_[c])
      Log::Error("Catalogue " + std::to_string(c) + " counts " + std::to_string(asked) + " designs; the content holds " +
                 std::to_string(maskCounts_[c]));
  }
  PrefetchPictures();
  co_await GenerateCatalogMask();
  GenerateGroupTexture();
  co_await GenerateGroupSticker();
  co_await GenerateGroupWrapper();
  if (TextureMaker* tm = tMaker.Get())
    for (size_t i = 0; i < _json->CountTexturesInGroup.size(); ++i) tm->ObjectsTextureButtons.emplace_back();
  generationSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Pictures decoded ahead for items that were skipped are not kept for the rest of the run.
  ImagePrefetch::Clear();
}

Coroutine Content_Loader::FadeIntoMain() {
  Manager* m = manager.Get();
  co_await Extensions::BlackPanelTrasition(m ? m->BlackPanel_MainCanvas.Get() : nullptr, loadingWindow.Get(),
                                           m ? m->mainWindow.Get() : nullptr);
  loaded_ = true;
  Log::Info("Catalogue ready");
}

// ---- Content pictures -----------------------------------------------------------------------

Content_Loader::ContentPath Content_Loader::PreviewPath(int catalog, const std::string& n) const {
  const std::string mask = std::string(kKindFolders[catalog]) + "/mask" + n;
  return {pathInMaskFromResources + "/" + mask + "/preview_img", "assets/resources/masks/" + mask + "/preview_img.png",
          PictureBudgets::Preview};
}

Content_Loader::ContentPath Content_Loader::StickerPath(const std::string& group, const std::string& n) {
  const std::string file = group + "/sticker" + n;
  return {"Stickers/" + file, "assets/resources/stickers/" + file + ".png", PictureBudgets::Sticker};
}

Content_Loader::ContentPath Content_Loader::BeltPicturePath(const std::string& n) {
  const std::string file = "Belts/temp_" + n;
  return {"Stickers/" + file, "assets/resources/stickers/" + file + ".png", PictureBudgets::BeltPicture};
}

Content_Loader::ContentPath Content_Loader::WrapperPath(const std::string& group, const std::string& n) {
  const std::string file = group + "/wrapper" + n;
  return {"Wrappers/" + file, "assets/resources/wrappers/" + file + ".png", PictureBudgets::WrapperSheet};
}

// Built-in textures are listed by folder instead (see GenerateTexture); only the bundle names them.
Content_Loader::ContentPath Content_Loader::TexturePath(const std::string& group, const std::string& n) {
  return {"", "assets/resources/textures/" + group + "/tex" + n + ".png", PictureBudgets::CatalogTexture};
}

TexturePtr Content_Loader::LoadContentTexture(const ContentPath& path, bool optional) const {
  TexturePtr t;
  ++contentLookups_;
  const std::string& name = Type_Load == TypeLoad::LOCAL ? path.local : path.bundle;
  if (Type_Load == TypeLoad::LOCAL)
    t = Resources::LoadTexture(name, path.budget);
  else if (assetBundle && (!optional || assetBundle->Contains(name)))
    t = assetBundle->LoadTexture(name, path.budget);
  if (!t && !optional) Log::Error("Missing picture \"" + name + "\": item skipped");
  return t;
}

DecodeResult Content_Loader::LoadContentReduced(const ContentPath& path, const ImageReduction& reduction) const {
  ++contentLookups_;
  if (Type_Load == TypeLoad::LOCAL) return Resources::LoadTextureReduced(path.local, reduction, path.budget);
  if (assetBundle) return assetBundle->LoadTextureReduced(path.bundle, reduction, path.budget);
  return {};
}

SpritePtr Content_Loader::LoadContentSprite(const ContentPath& path, bool optional) const {
  TexturePtr t = LoadContentTexture(path, optional);
  if (!t) return nullptr;
  SpritePtr s = Sprite::Create(t);
  s->name = t->name;
  return s;
}

// ---- Generation ---------------------------------------------------------------------------

Coroutine Content_Loader::GenerateCatalogMask() {
  FrameBudget budget;
  for (int c = 0; c < 2; ++c) {
    if (!Child(parentCatalogs[c].Get(), 0)) {
      Log::Error("No template cell in catalogue " + std::to_string(c));
      continue;
    }
    const auto& ads = c == 0 ? _json->NumberAdMaskShirt : _json->NumberAdMaskPants;
    for (int n = 0; n < maskCounts_[c]; ++n) {
      if (budget.Spent()) {
        co_await NextFrame{};
        budget.Renew();
      }
      // Looked up again after a yield: the scene may have changed in between.
      GameObject* parent = parentCatalogs[c].Get();
      GameObject* templ = Child(parent, 0);
      if (!templ) co_return;
      SpritePtr preview = LoadContentSprite(PreviewPath(c, std::to_string(n)));
      if (!preview) continue;
      GameObject* cell = CreateCell(templ, parent, {preview, TypeCase::MASK, c, n, Contains(ads, n), true});
      cell->name = templ->name + " " + std::to_string(n);
    }
  }
  GenerateNativeAds();
}

GameObject* Content_Loader::CreateCell(GameObject* templ, GameObject* parent, const CellSpec& spec) {
  GameObject* cell = Instantiate(templ, parent);
  if (Image* img = ChildImage(cell, 0)) img->sprite = spec.picture;
  CaseObj* co = cell->GetComponent<CaseObj>();
  if (co) {
    co->CaseType = spec.type;
    co->NumberGroup = spec.group;
    co->NumberCase = spec.number;
  }
  if (spec.adLocked) {
    if (spec.badgeInHolder) {
      // Template cells hold two badges: the ad badge takes the place of the normal one.
      GameObject* badges = Child(cell, 1);
      SetChildActive(badges, 0, false);
      SetChildActive(badges, 1, true);
    } else {
      SetChildActive(cell, 1, true);
    }
    if (co) co->isAds = true;
  }
  cell->SetActive(true);
  return cell;
}

void Content_Loader::GenerateNativeAds() {
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  for (int c = 0; c < 2; ++c) {
    GameObject* parent = parentCatalogs[c].Get();
    GameObject* templ = Child(parent, 1);
    if (!templ || !_json) continue;
    const int k = maskCounts_[c];
    auto insertAt = [&](int p) {
      GameObject* cell = Instantiate(templ, parent);
      AllNativeObj.emplace_back(cell);
      cell->SetSiblingIndex(p);
      RegisterNativeAd(cell);
    };
    if (phone) {
      for (int p : {3, 9, 15})
        if (p <= k) insertAt(p);
    } else {
      int a = 0;
      for (int p : {8, 16, 24})
        if (p < k + a) {
          insertAt(p);
          ++a;
        }
    }
  }
}

void Content_Loader::RegisterNativeAd(GameObject* cell) {
  if (Ads_Runner* ads = manager ? manager->adsRunner.Get() : nullptr) ads->RegisterNativeADSObject(cell);
}

void Content_Loader::GenerateGroupTexture() {
  GameObject* row = parentGroupsTextures.Get();
  GameObject* templ = Child(row, 0);
  if (!templ) {
    Log::Error("No texture tab template");
    return;
  }
  std::vector<float> widths;
  for (size_t g = 0; g < _json->GroupTextureNames.size(); ++g) {
    const std::string& name = _json->GroupTextureNames[g];
    GameObject* tab = Instantiate(templ, row);
    tab->SetActive(true);
    tab->name = "Tab " + name;
    if (Text* t = tab->GetComponent<Text>()) t->text = name;
    const float width = static_cast<float>(CharCount(name) * 20);
    tab->rectTransform()->SetWidth(width);
    widths.push_back(width);
    if (CaseObj* co = tab->GetComponent<CaseObj>()) {
      co->NumberCase = static_cast<int>(g);
      co->CaseType = TypeCase::GROUP_TEXTURE;
      if (g == 0) firstCaseGroupTexture = co;
    }
    groupsTextures.emplace_back(tab);
  }
  for (size_t k = 1; k < groupsTextures.size() && k < widths.size() + 1; ++k) {
    RectTransform* prev = groupsTextures[k - 1]->rectTransform();
    groupsTextures[k]->rectTransform()->SetAnchoredPosition({prev->anchoredPosition().x + widths[k - 1] + 30, 0});
  }
}

Coroutine Content_Loader::GenerateGroupSticker() {
  GameObject* list = new_ParentGroupsStickers.Get();
  GameObject* templ = Child(list, 0);
  if (!templ) {
    Log::Error("No sticker group template");
    co_return;
  }
  for (const std::string& name : _json->GroupStickerNames) {
    if (name == "Belts") {
      // The belt group keeps its entry but has no header.
      GameObject* placeholder = GameObject::Create("null", list);
      placeholder->rectTransform()->SetSizeDelta({0, 0});
      continue;
    }
    GameObject* header = Instantiate(templ, list);
    header->SetActive(true);
    if (GameObject* title = Child(header, 0))
      if (Text* t = title->GetComponent<Text>()) t->text = name;
    header->name = "Category: " + name;
  }
  co_await GenerateStickers();
}

Coroutine Content_Loader::GenerateStickers() {
  GameObject* list = new_ParentGroupsStickers.Get();
  if (!list) co_return;
  GameObject* beltGrid = nullptr;
  if (ScrollRect* sr = mainScrollRectInStickers.Get())
    beltGrid = Child(Child(sr->gameObject()->parent(), 2), 0);
  const int groups = list->childCount() - 1;
  for (int i = 0; i < groups; ++i) {
    const std::string* name = At(_json->GroupStickerNames, i);
    const int* count = At(_json->CountStickersInGroup, i);
    if (!name || !count) {
      Log::Error("Sticker group " + std::to_string(i) + " has no name or count: skipped");
      continue;
    }
    const bool belts = *name == "Belts";
    const int limit = ItemLimit(*count, StickerPath(*name, "#"));
    for (int n = 0; n < limit; ++n) {
      co_await NextFrame{};
      list = new_ParentGroupsStickers.Get();
      if (!list) co_return;
      SpritePtr sprite = LoadContentSprite(StickerPath(*name, std::to_string(n)));
      if (!sprite) continue;
      GameObject* templ = belts ? Child(beltGrid, 0) : Child(new_ParentSticker.Get(), 0);
      GameObject* parent = belts ? beltGrid : Child(Child(list, i + 1), 1);
      if (!templ || !parent) {
        Log::Error("No place for the stickers of group \"" + *name + "\": skipped");
        break;
      }
      const auto* ads = At(_json->AdNumberStickers, i);
      GameObject* cell = CreateCell(templ, parent, {sprite, TypeCase::STICKER, i, n, ads && Contains(*ads, n)});
      CaseObj* co = cell->GetComponent<CaseObj>();
      if (belts && co) {
        // The belt picture is optional: without it the belt is placed as a plain sticker.
        SpritePtr belt = LoadContentSprite(BeltPicturePath(std::to_string(n)), true);
        if (belt) co->InsertBeltSprite(belt);
      }
    }
  }
}

Coroutine Content_Loader::GenerateGroupWrapper() {
  GameObject* wrapperTemplate = ParentWrapper.Get();
  GameObject* row = ParentGroupsWrapper.Get();
  GameObject* tabTemplate = Child(row, 0);
  if (!wrapperTemplate || !tabTemplate) {
    Log::Error("No wrapper grid or tab template");
    co_return;
  }
  GameObject* all = Instantiate(wrapperTemplate, wrapperTemplate->parent());
  all->name = "content: All";
  AllWrapperContentParent.emplace_back(all);
  std::vector<Ref<GameObject>> generated;
  std::vector<float> widths;
  for (size_t g = 0; g < _json->GroupWrapperNames.size(); ++g) {
    const std::string& name = _json->GroupWrapperNames[g];
    wrapperTemplate = ParentWrapper.Get();
    row = ParentGroupsWrapper.Get();
    tabTemplate = Child(row, 0);
    if (!wrapperTemplate || !tabTemplate) co_return;
    GameObject* tab = Instantiate(tabTemplate, row);
    tab->SetActive(true);
    if (Text* t = tab->GetComponent<Text>()) t->text = name;
    const float width = static_cast<float>(CharCount(name) * 20);
    tab->rectTransform()->SetWidth(width);
    widths.push_back(width);
    tab->name = "Category: " + name;
    groupsWrappers.emplace_back(tab);
    generated.emplace_back(tab);
    if (CaseObj* co = tab->GetComponent<CaseObj>()) {
      co->CaseType = TypeCase::GROUP_WRAPPER;
      co->NumberCase = static_cast<int>(g) + 1;
      if (g == 0) firstCaseGroupWrapper = co;
    }
    GameObject* grid = Instantiate(wrapperTemplate, wrapperTemplate->parent());
    SetChildActive(grid, 1, true);
    grid->name = "content: " + name;
    AllWrapperContentParent.emplace_back(grid);
    co_await NextFrame{};
  }
  // Named tabs follow each other in their own row; a scene tab listed first ("All") sits
  // outside that row and keeps its place.
  for (size_t k = 1; k < generated.size(); ++k) {
    if (generated[k - 1] && generated[k]) {
      RectTransform* prev = generated[k - 1]->rectTransform();
      generated[k]->rectTransform()->SetAnchoredPosition({prev->anchoredPosition().x + widths[k - 1] + 30, 0});
    }
    co_await NextFrame{};
  }
  co_await GenerateWrappers();
}

Coroutine Content_Loader::GenerateWrappers() {
  GameObject* row = ParentGroupsWrapper.Get();
  if (!row) co_return;
  const ImageReduction front = WrapperCellFront();
  const int groups = row->childCount() - 1;
  for (int i = 0; i < groups; ++i) {
    const std::string* name = At(_json->GroupWrapperNames, i);
    const int* count = At(_json->CountWrapperInGroup, i);
    if (!name || !count) {
      Log::Error("Wrapper group " + std::to_string(i) + " has no name or count: skipped");
      continue;
    }
    const int limit = ItemLimit(*count, WrapperPath(*name, "#"));
    for (int n = 0; n < limit; ++n) {
      co_await NextFrame{};
      const ContentPath path = WrapperPath(*name, std::to_string(n));
      // Only the front, at the cells' size: the sheet itself is read when the wrapper is used.
      const DecodeResult cellPicture = LoadContentReduced(path, front);
      if (!cellPicture && cellPicture.sourceWidth == 0) {
        Log::Error("Missing picture \"" + (Type_Load == TypeLoad::LOCAL ? path.local : path.bundle) + "\": item skipped");
        continue;
      }
      if (cellPicture.sourceWidth < WrapperCollection::kSheetWidth ||
          cellPicture.sourceHeight < WrapperCollection::kSheetHeight) {
        Log::Error("Wrapper sheet \"" + *name + "/wrapper" + std::to_string(n) + "\" is smaller than 1536 x 768: skipped");
        continue;
      }
      const std::string code = *name + std::to_string(n);
      if (!wrapperCollection.Add(code, [this, path] { return LoadContentTexture(path); })) {
        Log::Error("Wrapper code \"" + code + "\" is used twice: the second is skipped");
        continue;
      }
      GameObject* cellTemplate = Child(ParentWrapper.Get(), 0);
      const auto* ads = At(_json->AdNumberWrappers, i);
      for (size_t gridIndex : {static_cast<size_t>(i) + 1, size_t{0}}) {
        GameObject* grid = gridIndex < AllWrapperContentParent.size() ? AllWrapperContentParent[gridIndex].Get() : nullptr;
        if (!grid || !cellTemplate) continue;
        GameObject* cell = CreateCell(cellTemplate, grid, {Sprite::Create(cellPicture.texture), TypeCase::WRAPPER, i, n,
                                                           ads && Contains(*ads, n)});
        if (CaseObj* co = cell->GetComponent<CaseObj>()) co->SetCodeName(code);
      }
    }
  }
}

ImageReduction Content_Loader::WrapperCellFront() const {
  const RectInt face = WrapperCollection::FaceRect(0);
  float shown = static_cast<float>(face.width);
  if (Image* pic = ChildImage(Child(ParentWrapper.Get(), 0), 0)) {
    const Rect r = pic->rectTransform()->rect();
    const Canvas* canvas = pic->gameObject()->GetComponentInParent<Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    if (r.width > 0 && r.height > 0) shown = std::max(r.width, r.height) * scale;
  }
  const int side = std::clamp(static_cast<int>(std::ceil(shown)), 1, face.width);
  return {face, side, side};
}

void Content_Loader::GenerateTexture(const std::string& nameGroup, int numberGroup, bool isGenerateUploadTexture) {
  GameObject* grid = parentTextures.Get();
  if (!grid) return;
  GameObject* cellTemplate = Child(grid, 0);
  if (isGenerateUploadTexture) {
    if (!UploadedTexture) return;
    SpritePtr sprite = Sprite::Create(UploadedTexture);
    if (GameObject* made = CreatedUploadCase.Get()) {
      if (Image* img = ChildImage(made, 0)) img->sprite = sprite;
      if (CaseObj* co = made->GetComponent<CaseObj>()) co->isSelected = true;
      return;
    }
    if (!cellTemplate) return;
    GameObject* cell = CreateCell(cellTemplate, grid, {sprite, TypeCase::SET_UPLOAD_TEXTURE, 0, -1});
    cell->name = "case: uploaded texture";
    if (CaseObj* co = cell->GetComponent<CaseObj>()) co->isSelected = true;
    cell->SetSiblingIndex(3);
    CreatedUploadCase = cell;
    return;
  }

  TextureMaker* tm = tMaker.Get();
  if (!tm || !_json) return;
  auto& lists = tm->ObjectsTextureButtons;
  ClearTextureParent();
  SelectedNumberGroupTextures = numberGroup;
  if (numberGroup < 0 || static_cast<size_t>(numberGroup) >= lists.size()) {
    Log::Error("Texture group " + std::to_string(numberGroup) + " is not in the catalogue");
    return;
  }
  auto& cells = lists[numberGroup];
  if (!cells.empty()) {
    for (auto& c : cells)
      if (c) c->SetParent(grid);
    SelectFirstTexture();
    return;
  }
  std::vector<SpritePtr> sprites;
  std::vector<std::string> localNames;
  int count = 0;
  if (Type_Load == TypeLoad::SERVER) {
    const int* n = At(_json->CountTexturesInGroup, numberGroup);
    count = n ? ItemLimit(*n, TexturePath(nameGroup, "#")) : 0;
  } else {
    sprites = Resources::LoadAllSprites("Textures/" + nameGroup, PictureBudgets::CatalogTexture);
    // Put each sprite at the index its name carries, whatever order the folder listed them in.
    const std::vector<SpritePtr> listed = sprites;
    for (const SpritePtr& s : listed) {
      auto it = std::find(sprites.begin(), sprites.end(), s);
      sprites.erase(it);
      const size_t at = std::min(static_cast<size_t>(DigitsOf(s->name)), sprites.size());
      sprites.insert(sprites.begin() + static_cast<std::ptrdiff_t>(at), s);
    }
    count = static_cast<int>(sprites.size());
  }
  const auto* ads = At(_json->AdNumberTextures, numberGroup);
  for (int n = 0; n < count; ++n) {
    SpritePtr sprite = Type_Load == TypeLoad::SERVER
                           ? LoadContentSprite(TexturePath(nameGroup, std::to_string(n)))
                           : sprites[n];
    if (!sprite || !cellTemplate) continue;
    GameObject* cell = CreateCell(cellTemplate, grid, {sprite, TypeCase::TEXTURE, numberGroup, n, ads && Contains(*ads, n)});
    cell->name += std::to_string(n);
    cells.emplace_back(cell);
  }
  SelectFirstTexture();
}

void Content_Loader::ClearTextureParent() {
  TextureMaker* tm = tMaker.Get();
  GameObject* holder = Child(parentTextures.Get(), 1);
  if (!tm || !holder || tm->ObjectsTextureButtons.empty()) return;
  const auto& lists = tm->ObjectsTextureButtons;
  if (SelectedNumberGroupTextures < 0 || static_cast<size_t>(SelectedNumberGroupTextures) >= lists.size()) return;
  for (const auto& c : lists[SelectedNumberGroupTextures])
    if (c) c->SetParent(holder);
}

void Content_Loader::SelectFirstTexture() {
  GameObject* grid = parentTextures.Get();
  if (!grid) return;
  for (int i = 0; i < grid->childCount(); ++i) {
    GameObject* c = grid->GetChild(i);
    if (c->activeSelf() && c->name != "button: Load texture") {
      if (CaseObj* co = c->GetComponent<CaseObj>()) co->SelectCase(false);
      break;
    }
  }
  if (grid = parentTextures.Get(); grid) {
    RectTransform* rt = grid->rectTransform();
    rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
  }
}

void Content_Loader::OpenFirtsTextureGroup() {
  if (CaseObj* first = firstCaseGroupTexture.Get()) first->SelectCase(false);
  SelectFirstTexture();
}

void Content_Loader::OpenFirstStickerGroup() {
  if (CaseObj* first = firstCaseGroupSticker.Get()) first->SelectCase(true);
}

void Content_Loader::OpenFirstWrapperGroup() {
  if (CaseObj* first = firstCaseGroupWrapper.Get()) first->SelectCase(false);
}

void Content_Loader::SelectFirstColor() {
  if (CaseObj* first = firstCaseColor.Get()) first->SelectCase(true);
}

void Content_Loader::OpenWrapperGroup(int num) {
  for (auto& g : AllWrapperContentParent)
    if (g) g->SetActive(false);
  if (num < 0 || static_cast<size_t>(num) >= AllWrapperContentParent.size()) {
    Log::Error("No wrapper group " + std::to_string(num));
    return;
  }
  GameObject* grid = AllWrapperContentParent[num].Get();
  if (!grid) return;
  if (GameObject* p = grid->parent())
    if (ScrollRect* sr = p->GetComponentInParent<ScrollRect>()) sr->content = grid->rectTransform();
  grid->SetActive(true);
}

void Content_Loader::UnselectAllWrapperCases() {
  for (auto& g : AllWrapperContentParent) {
    if (!g) continue;
    for (int i = 0; i < g->childCount(); ++i)
      if (CaseObj* co = g->GetChild(i)->GetComponent<CaseObj>()) co->isSelected = false;
  }
}

TexturePtr Content_Loader::GetWrapperSprite(const std::string& codeSprite) {
  if (!wrapperCollection.Contains(codeSprite)) {
    Log::Error("No wrapper picture \"" + codeSprite + "\"");
    return nullptr;
  }
  return wrapperCollection.Get(codeSprite);
}

void Content_Loader::InitCustomAds() {
  if (!customAds) return;
  if (RawImage* img = mainAdsImage.Get()) {
    img->texture = customAds->adsTexture;
    if (const TexturePtr& t = customAds->adsTexture; t && t->Width() > 0) {
      // The banner keeps the picture's proportions across the list's width.
      RectTransform* rt = img->rectTransform();
      rt->SetHeight(rt->rect().width * static_cast<float>(t->Height()) / static_cast<float>(t->Width()));
      img->gameObject()->SetActive(true);
    }
  }
  urlAdsLink = customAds->adsUrlLink;
}

void Content_Loader::OpenAdsUrl() {
  if (!urlAdsLink.empty()) UrlOpener::Open(urlAdsLink);
}

void Content_Loader::VisibleNativeAds(bool isVisible) {
  for (auto& o : AllNativeObj)
    if (o) o->SetActive(isVisible);
}

void Content_Loader::TutorialButtons() {
  if (GameObject* w = TutorialWindow.Get()) {
    w->SetActive(true);
    w->SetSiblingIndex(2);
  }
}

void Content_Loader::DumpFields(DumpWriter& w) const {
  w.Field("Type_Load", Type_Load == TypeLoad::LOCAL ? "LOCAL" : "SERVER");
  w.Field("numberSession", numberSession);
  w.Field("loadedVersionAssetBundle", std::to_string(loadedVersionAssetBundle));
  w.Field("urlAssetBundle", urlAssetBundle);
  w.Field("IsCurrentVersionApp", IsCurrentVersionApp);
  w.Field("hasJson", _json.has_value());
  w.Field("loaded", loaded_);
  w.Field("failedTries", failedTries_);
  w.Field("wrapperCodes", static_cast<int>(wrapperCollection.size()));
  w.Field("nativeCells", static_cast<int>(AllNativeObj.size()));
  w.Field("urlAdsLink", urlAdsLink);
  w.Field("AdsImageLink", AdsImageLink);
  w.Field("AdsDataLink", AdsDataLink);
  w.Field("hasManager", static_cast<bool>(manager));
  w.Field("hasTextureMaker", static_cast<bool>(tMaker));
}

// ---- House ad ----------------------------------------------------------------------------

Coroutine CustomAdsLoader::LoadCustomAdsData() {
  auto pic = WebRequest::GetTexture(Endpoints::Resources() + cLoader->GetAdsImageLink(), PictureBudgets::HouseAd);
  pic->SendWebRequest();
  co_await Await(*pic);
  if (pic->result() == WebResult::ConnectionError || pic->result() == WebResult::ProtocolError)
    Log::Error("Error: Failed load ads texture " + pic->error());
  else
    adsTexture = pic->texture();
  auto link = WebRequest::Get(Endpoints::Resources() + cLoader->GetAdsDataLink());
  link->SendWebRequest();
  co_await Await(*link);
  if (link->result() == WebResult::ConnectionError || link->result() == WebResult::ProtocolError)
    Log::Error("Error: Failed load ads url " + link->error());
  else if (link->result() == WebResult::Success)
    adsUrlLink = TrimmedLink(link->text());
  cLoader->InitCustomAds();
}

}  // namespace tailor
