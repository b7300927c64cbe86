// The content loader's source of content: the content version and app version checks, the
// content bundle (kept, downloaded and retried) or the built-in resources, the catalogue
// description, and the hand-over from the loading window to the main window.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Children.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/BundleCache.h"
#include "engine/io/BundleRequest.h"
#include "engine/io/ImagePrefetch.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {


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
  if (Ads_Runner* ads = adsRunner.Get()) ads->ShowInterstitial();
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
  textureLists_.assign(_json->CountTexturesInGroup.size(), {});
  generationSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Pictures decoded ahead for items that were skipped are not kept for the rest of the run.
  ImagePrefetch::Clear();
}

Coroutine Content_Loader::FadeIntoMain() {
  co_await Extensions::BlackPanelTrasition(BlackPanel_MainCanvas.Get(), loadingWindow.Get(), mainWindow.Get());
  loaded_ = true;
  Log::Info("Catalogue ready");
}

}  // namespace tailor
