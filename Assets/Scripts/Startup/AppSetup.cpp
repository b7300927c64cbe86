#include "Scripts/Startup/AppSetup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "content_server/ContentServer.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/VideoPlayer.h"

namespace tailor {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<ContentServer>& EmbeddedServer() {
  static std::unique_ptr<ContentServer> server;
  return server;
}

void RegisterDefaults() {
  Config::SetDefault("app.version", TAILOR_VERSION);
  Config::SetDefault("app.package", "com.tailor.designer");
  Config::SetDefault("content.source", "");  // empty: each scene's own setting
  Config::SetDefault("server.resources", "");
  Config::SetDefault("server.api", "");
  Config::SetDefault("server.tutorial", "");
  Config::SetDefault("offline", "false");
  // A steady port keeps the bundle's address, and so its cache entry, the same from run to run.
  Config::SetDefault("content.serverPort", "47800");
  Config::SetDefault("content.serverDate", "");
  Config::SetDefault("content.maxBundleMB", "64");
  Config::SetDefault("net.deadline.text", "30");
  Config::SetDefault("net.deadline.texture", "60");
  Config::SetDefault("net.deadline.bundle", "600");
}

// Request deadlines and the bundle's size cap from the configuration, each kept within sane
// bounds (a value that is no number keeps the default).
void ApplyRequestSettings() {
  WebRequestOptions o = WebRequest::Options();
  auto seconds = [](const char* key, long fallback) {
    return static_cast<long>(std::clamp(Config::GetNumber(key, static_cast<double>(fallback)), 1.0, 3600.0));
  };
  o.textDeadlineSeconds = seconds("net.deadline.text", o.textDeadlineSeconds);
  o.textureDeadlineSeconds = seconds("net.deadline.texture", o.textureDeadlineSeconds);
  o.bundleDeadlineSeconds = seconds("net.deadline.bundle", o.bundleDeadlineSeconds);
  const double mb = std::clamp(Config::GetNumber("content.maxBundleMB", 64), 1.0, 1024.0);
  o.maxBundleBytes = static_cast<size_t>(mb * 1024 * 1024);
  WebRequest::SetOptions(o);
}

std::string TrimSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

fs::path ExeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// The sample content tree shipped beside the binary (or set by "content.serverRoot").
std::string SampleContentRoot() {
  const std::string configured = Config::GetString("content.serverRoot");
  if (!configured.empty()) return configured;
  std::error_code ec;
  for (const fs::path& p : {ExeDir() / "content" / "server", fs::path(Resources::Root()).parent_path() / "content" / "server"})
    if (fs::is_directory(p, ec)) return p.string();
  return {};
}

bool NoServerConfigured() {
  return Config::GetString("server.resources").empty() && Config::GetString("server.api").empty() &&
         Config::GetString("server.tutorial").empty();
}

}  // namespace

std::vector<ExtraOption> AppExtraOptions() {
  return {
      {"config", "FILE", "read settings of the build from a JSON file (server addresses, ad ids, ...)"},
      {"set", "KEY=VALUE", "one configuration value (repeatable, applied in order), e.g. --set ads.test.native=error"},
      {"resources-url", "URL", "base address of the resources server (http://host:port)"},
      {"api-url", "URL", "base address of the API server"},
      {"tutorial-url", "URL", "base address of the tutorial server"},
      {"offline", "", "no servers at all: built-in content only, online panels stay empty"},
      {"content", "local|server", "content source: built-in catalogue or the downloaded bundle"},
      {"ca-file", "FILE", "trust this CA certificate file for HTTPS (e.g. a local test server)"},
  };
}

bool ConfigureApp(const HostOptions& o) {
  RegisterDefaults();
  // A config file in the config folder applies first; --config then flags override it.
  const std::string userFile = AppPaths::ConfigDir() + "/config.json";
  std::error_code ec;
  if (fs::is_regular_file(userFile, ec)) {
    std::string err;
    // A bad file is refused as a bad --config file is: the run would not be the one configured.
    if (!Config::LoadFile(userFile, &err)) {
      Log::Error("Config: " + err);
      std::fprintf(stderr, "tailor: %s\n", err.c_str());
      return false;
    }
  }
  for (const auto& [name, value] : o.extraList) {
    if (name == "config") {
      std::string err;
      if (!Config::LoadFile(value, &err)) {
        std::fprintf(stderr, "tailor: --config: %s\n", err.c_str());
        return false;
      }
    } else if (name == "set") {
      if (!Config::SetFromAssignment(value)) {
        std::fprintf(stderr, "tailor: --set needs KEY=VALUE, got '%s'\n", value.c_str());
        return false;
      }
    } else if (name == "resources-url") {
      Config::Set("server.resources", value);
    } else if (name == "api-url") {
      Config::Set("server.api", value);
    } else if (name == "tutorial-url") {
      Config::Set("server.tutorial", value);
    } else if (name == "offline") {
      Config::Set("offline", "true");
    } else if (name == "content") {
      if (value != "local" && value != "server") {
        std::fprintf(stderr, "tailor: --content needs local or server, got '%s'\n", value.c_str());
        return false;
      }
      Config::Set("content.source", value);
    } else if (name == "ca-file") {
      Config::Set("net.caFile", value);
    }
  }
  for (const char* key : {"server.resources", "server.api", "server.tutorial"})
    Config::Set(key, TrimSlash(Config::GetString(key)));
  if (!Config::GetString("net.caFile").empty()) {
    WebRequest::SetCaFile(Config::GetString("net.caFile"));
    VideoOpenOptions video = VideoPlayer::OpenOptions();
    video.caFile = Config::GetString("net.caFile");
    VideoPlayer::SetOpenOptions(video);
  }
  ApplyRequestSettings();

  if (Config::GetBool("offline")) {
    for (const char* key : {"server.resources", "server.api", "server.tutorial"}) Config::Set(key, "");
    Log::Info("Offline: no content servers");
    return true;
  }
  if (NoServerConfigured()) {
    // A first run has every online feature: the sample content, served in-process.
    const std::string root = SampleContentRoot();
    if (root.empty()) {
      Log::Error("No content servers configured and no sample content found; running offline");
      return true;
    }
    auto server = std::make_unique<ContentServer>();
    // Checked before the conversion: a huge number has no int to become.
    const double preferred = Config::GetNumber("content.serverPort", 0);
    ContentServerOptions options;
    options.root = root;
    options.port = preferred >= 1 && preferred <= 65535 ? static_cast<int>(preferred) : 0;
    options.fallBackToFreePort = true;  // another copy of the app may hold the steady port
    // The date the server answers as today's (for trying the seasonal mode); the clock's when
    // unset or not a dd.MM.yyyy date.
    const std::string date = Config::GetString("content.serverDate");
    if (!date.empty() && ContentServer::ValidDate(date)) options.date = date;
    if (!date.empty() && !ContentServer::ValidDate(date))
      Log::Error("content.serverDate must be dd.MM.yyyy, got '" + Log::Printable(date) + "'");
    if (server->Start(options) == 0) {
      Log::Error("The built-in content server could not start; running offline");
      return true;
    }
    const std::string base = server->BaseUrl();
    for (const char* key : {"server.resources", "server.api", "server.tutorial"}) Config::Set(key, base);
    Log::Info("Built-in content server at " + base);
    EmbeddedServer() = std::move(server);
  }
  return true;
}

void ShutdownApp() {
  // The app's own connections go first: the server then sees them closed instead of waiting
  // out their keep-alive time.
  WebRequest::CloseConnections();
  if (EmbeddedServer()) EmbeddedServer()->Stop();
  EmbeddedServer().reset();
}

namespace Endpoints {
std::string Resources() { return Config::GetString("server.resources"); }
std::string Api() { return Config::GetString("server.api"); }
std::string Tutorial() { return Config::GetString("server.tutorial"); }
}  // namespace Endpoints

}  // namespace tailor
