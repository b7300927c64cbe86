// The JSON readers of outside text: the catalogue description, the content version reply, the
// settings file and the configuration file. Every input goes to all four.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/JsonReader.h"

using namespace tailor;

namespace {
// Feeds each input to the in-memory readers first, then writes it to two files and loads them
// through Settings and Config. LLVMFuzzerInitialize has to run first: it makes a directory for
// this process and points AppPaths at it. Both paths here are shared by the two entry points and
// the exit handler, which removes the directory.
std::filesystem::path dataDir, configFile;

// The temporary stream is destroyed at the end of the statement, so the text is flushed and closed
// before a reader opens the file.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  // Two files are written per run: memory-backed storage keeps that from being most of the time.
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  // The process id keeps fuzzers running side by side out of each other's files.
  dataDir = scratch / ("tailor-fuzz-json-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  AppPaths::SetDataDir(dataDir.string());
  AppPaths::EnsureDir(AppPaths::ConfigDir());
  configFile = dataDir / "config.json";
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string error;
  const auto parsed = JsonReader::Parse(text, &error);
  // A refused text must come with a reason; silence on failure counts as a bug.
  FUZZ_CHECK(!parsed.is_discarded() || !error.empty());
  if (!parsed.is_discarded()) FUZZ_CHECK(JsonReader::Depth(text) <= JsonReader::kDefaultMaxDepth);

  std::string why;
  const auto description = JsonObj::LoadJson(text, &why);
  FUZZ_CHECK(description.has_value() || !why.empty());

  // The reply reader may accept only what the general parser also accepts, and only an object.
  if (const auto reply = ReadBundleVersionReply(text)) FUZZ_CHECK(!parsed.is_discarded() && parsed.is_object());

  WriteFile(Settings::FilePath(), text);
  Settings::Reload();
  Settings::GetInt("session");
  Settings::GetString("name");
  Settings::HasKey("numberSession");

  WriteFile(configFile, text);
  Config::Reset();
  std::string configError;
  if (!Config::LoadFile(configFile.string(), &configError)) FUZZ_CHECK(!configError.empty());
  for (const auto& [key, value] : Config::All()) {
    Config::GetNumber(key);
    Config::GetBool(key);
  }
  Config::Reset();
  Settings::Reload();
  fuzz::EndRun();
  return 0;
}
