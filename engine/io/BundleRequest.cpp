#include "engine/io/BundleRequest.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/BundleCache.h"

namespace tailor {

namespace fs = std::filesystem;

BundleRequest::BundleRequest(std::string address, uint32_t version)
    : address_(std::move(address)), version_(version) {}

void BundleRequest::Send() {
  if (done_ || web_) return;
  std::string path = BundleCache::PathFor(address_, version_);
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    std::string why;
    if (ContentBundlePtr b = ContentBundle::LoadFromFile(path, &why)) {
      bundle_ = b;
      fromCache_ = true;
      result_ = WebResult::Success;
      done_ = true;
      return;
    }
    // Damaged on disk since it was stored: forget it and fetch it again.
    Log::Error("Cached bundle " + path + " is damaged (" + why + "); downloading it again");
    fs::remove(path, ec);
  }
  web_ = WebRequest::GetBundle(address_);
  web_->SendWebRequest();
}

void BundleRequest::Settle() const {
  if (done_ || !web_ || !web_->isDone()) return;
  done_ = true;
  if (web_->result() != WebResult::Success) {
    result_ = web_->result();
    error_ = web_->error();
    return;
  }
  std::string why;
  ContentBundlePtr b = ContentBundle::LoadFromMemory(web_->TakeData(), &why);
  if (!b) {
    result_ = WebResult::DataProcessingError;
    error_ = "Downloaded bundle is damaged: " + why;
    return;
  }
  Store(*b);
  bundle_ = b;
  result_ = WebResult::Success;
}

void BundleRequest::Store(const ContentBundle& bundle) const {
  if (!BundleCache::ready()) {
    Log::Error("Bundle cache folder " + BundleCache::Dir() + " is not usable; bundle kept in memory only");
    return;
  }
  static std::atomic<unsigned> counter{0};
  std::string path = BundleCache::PathFor(address_, version_);
  std::string temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  auto bytes = bundle.RawBytes();
  bool ok = false;
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
  }
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    Log::Error("Cannot store bundle in " + path);
  }
}

bool BundleRequest::isDone() const {
  Settle();
  return done_;
}

WebResult BundleRequest::result() const {
  Settle();
  return result_;
}

const std::string& BundleRequest::error() const {
  Settle();
  return error_;
}

float BundleRequest::downloadProgress() const {
  Settle();
  if (result_ == WebResult::Success) return 1.0f;
  return web_ ? web_->downloadProgress() : 0.0f;
}

ContentBundlePtr BundleRequest::bundle() const {
  Settle();
  return bundle_;
}

}  // namespace tailor
