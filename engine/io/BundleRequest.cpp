/*
 * Runs one bundle request as a state machine without callbacks: Send() starts it, and the
 * accessors move it on through Settle(). A cached file is opened on a worker and, if unusable,
 * deleted and replaced by a download; a download is opened on a worker too and, if it went to a
 * file, renamed into the cache. Workers get their own copy of the path or the bytes and answer
 * through opening_, so they touch no members. The state has no lock, so calls must not overlap
 * across threads.
 */
#include "engine/io/BundleRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/BundleCache.h"

namespace tailor {

namespace fs = std::filesystem;

namespace {

// Polls without waiting. The future must be valid, and get() ends that, so Settle() leaves the
// stage in the same pass in which it takes the result.
template <class T>
bool IsReady(const std::future<T>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Flushed to the disk before it is checked and renamed, so that a crash never leaves a cache
// entry whose bytes were not all written.
void SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// path_ is computed from the members, since the address parameter is moved from; this relies on
// address_ and version_ being declared before it.
BundleRequest::BundleRequest(std::string address, uint32_t version, Check check)
    : address_(std::move(address)),
      version_(version),
      check_(std::move(check)),
      path_(BundleCache::PathFor(address_, version_)) {}

BundleRequest::~BundleRequest() {
  // A check still running finishes first; it only reads the file.
  if (opening_.valid()) opening_.wait();
  web_.reset();
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void BundleRequest::Send() {
  if (stage_ != Stage::Idle) return;
  std::error_code ec;
  if (fs::is_regular_file(path_, ec)) {
    stage_ = Stage::CheckingCache;
    opening_ = std::async(std::launch::async, [path = path_] {
      Opened o;
      o.bundle = ContentBundle::LoadFromFile(path, &o.error);
      return o;
    });
    return;
  }
  StartDownload();
}

void BundleRequest::StartDownload() const {
  stage_ = Stage::Downloading;
  web_ = WebRequest::GetBundle(address_);
  if (BundleCache::ready()) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep two requests for one bundle off the same file: the third
    // download of process 4200 ends in .part-4200-3. Staying beside the entry lets Store() rename
    // it without copying.
    temp_ = path_ + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    web_->SetOutputFile(temp_);
  } else {
    Log::Error("Bundle cache folder " + BundleCache::Dir() + " is not usable; bundle kept in memory only");
  }
  web_->SendWebRequest();
}

bool BundleRequest::Passes(const ContentBundle& bundle, std::string* why) const {
  return !check_ || check_(bundle, why);
}

// Takes error by value because callers pass text owned by web_, which is dropped here; its
// counters are read first for the same reason. After a successful Store() temp_ is empty, so the
// unlink cannot hit the cache entry.
void BundleRequest::Finish(WebResult result, std::string error) const {
  stage_ = Stage::Done;
  result_ = result;
  error_ = std::move(error);
  if (web_) {
    overLimit_ = web_->overLimit();
    received_ += web_->bytesReceived();
  }
  web_.reset();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool BundleRequest::Store() const {
  std::error_code ec;
  fs::rename(temp_, path_, ec);
  if (ec) {
    Log::Error("Cannot store bundle in " + path_ + ": " + ec.message());
    return false;
  }
  temp_.clear();
  return true;
}

void BundleRequest::Settle() const {
  // One call can pass several stages: a damaged cache entry starts a download, and the loop then
  // looks at that download at once. It returns when work is still running or the request is done.
  for (;;) {
    switch (stage_) {
      case Stage::Idle:
      case Stage::Done:
        return;
      case Stage::CheckingCache: {
        if (!IsReady(opening_)) return;
        Opened o = opening_.get();
        std::string why = o.error;
        if (o.bundle && Passes(*o.bundle, &why)) {
          bundle_ = o.bundle;
          fromCache_ = true;
          Finish(WebResult::Success, {});
          return;
        }
        // Damaged on disk since it was stored, or stored before its content was checked: forget
        // it and fetch it again.
        Log::Error("Cached bundle " + path_ + " is damaged (" + why + "); downloading it again");
        std::error_code ec;
        fs::remove(path_, ec);
        StartDownload();
        break;
      }
      case Stage::Downloading: {
        if (!web_->isDone()) return;
        if (web_->result() != WebResult::Success) {
          Finish(web_->result(), web_->error());
          return;
        }
        stage_ = Stage::Verifying;
        if (!temp_.empty()) {
          opening_ = std::async(std::launch::async, [path = temp_] {
            SyncFile(path);
            Opened o;
            o.bundle = ContentBundle::LoadFromFile(path, &o.error);
            return o;
          });
        } else {
          opening_ = std::async(std::launch::async, [bytes = web_->TakeData()]() mutable {
            Opened o;
            o.bundle = ContentBundle::LoadFromMemory(std::move(bytes), &o.error);
            return o;
          });
        }
        // The count moves to received_ as web_ is dropped; Finish() then finds web_ null and
        // cannot add it twice.
        received_ += web_->bytesReceived();
        web_.reset();
        break;
      }
      case Stage::Verifying: {
        if (!IsReady(opening_)) return;
        Opened o = opening_.get();
        if (!o.bundle) {
          Finish(WebResult::DataProcessingError, "Downloaded bundle is damaged: " + o.error);
          return;
        }
        std::string why;
        if (!Passes(*o.bundle, &why)) {
          Finish(WebResult::DataProcessingError, "Downloaded bundle is unusable: " + why);
          return;
        }
        // A failed rename does not fail the request: Finish() removes the temporary file, and the
        // bundle goes on reading it through its open handle.
        if (!temp_.empty()) Store();
        bundle_ = o.bundle;
        Finish(WebResult::Success, {});
        return;
      }
    }
  }
}

bool BundleRequest::isDone() const {
  Settle();
  return stage_ == Stage::Done;
}

WebResult BundleRequest::result() const {
  Settle();
  return result_;
}

const std::string& BundleRequest::error() const {
  Settle();
  return error_;
}

// Stays 0 while a cached file is checked and is 1 during verification; after any failure web_ is
// gone, so it falls back to 0.
float BundleRequest::downloadProgress() const {
  Settle();
  if (result_ == WebResult::Success) return 1.0f;
  if (stage_ == Stage::Verifying) return 1.0f;
  return web_ ? web_->downloadProgress() : 0.0f;
}

bool BundleRequest::overLimit() const {
  Settle();
  return overLimit_;
}

size_t BundleRequest::bytesReceived() const {
  Settle();
  return received_ + (web_ ? web_->bytesReceived() : 0);
}

ContentBundlePtr BundleRequest::bundle() const {
  Settle();
  return bundle_;
}

}  // namespace tailor
