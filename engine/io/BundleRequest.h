#pragma once
// One content bundle request of the bundle cache: answered from the cache, or by a download
// that is verified and stored when it completes. Awaitable (Ready()).
//
// The download streams into a temporary file beside its cache entry; opening and checking an
// archive (every entry's CRC) runs on a worker thread, so neither a large body nor its check
// lands on a frame. A bundle is used, and stored, only once the caller's check of its content
// passes; a cached one that fails either check is removed and fetched again.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/io/ContentBundle.h"
#include "engine/io/WebRequest.h"

namespace tailor {

class BundleRequest {
 public:
  // What a sound archive must also hold to be of use (for example a description that reads);
  // false with the reason. Runs on the main thread.
  using Check = std::function<bool(const ContentBundle&, std::string* why)>;

  BundleRequest(std::string address, uint32_t version, Check check = {});
  ~BundleRequest();
  BundleRequest(const BundleRequest&) = delete;
  BundleRequest& operator=(const BundleRequest&) = delete;
  // Looks in the cache, else starts the download.
  void Send();

  bool Ready() const { return isDone(); }
  bool isDone() const;
  // Success, or the download's failure; a download that is no sound archive, or fails the
  // check, is a DataProcessingError and is not stored.
  WebResult result() const;
  const std::string& error() const;
  float downloadProgress() const;
  // The download failed for a reply larger than the bundle limit (see WebRequest::overLimit).
  bool overLimit() const;
  // Bundle bytes downloaded for this request so far (0 when the cache answered).
  size_t bytesReceived() const;
  bool fromCache() const { return fromCache_; }
  ContentBundlePtr bundle() const;

  const std::string& address() const { return address_; }
  uint32_t version() const { return version_; }
  // The cache file this bundle is kept in.
  const std::string& path() const { return path_; }

 private:
  enum class Stage { Idle, CheckingCache, Downloading, Verifying, Done };
  struct Opened {
    ContentBundlePtr bundle;
    std::string error;
  };
  // Moves the request on; runs from the accessors, so the outcome is settled the moment anyone
  // looks.
  void Settle() const;
  void StartDownload() const;
  bool Passes(const ContentBundle& bundle, std::string* why) const;
  void Finish(WebResult result, std::string error) const;
  bool Store() const;

  std::string address_;
  uint32_t version_;
  Check check_;
  std::string path_;
  mutable std::string temp_;  // the download's file until it is stored or dropped
  mutable Stage stage_ = Stage::Idle;
  mutable WebRequestPtr web_;
  mutable std::future<Opened> opening_;
  mutable bool fromCache_ = false;
  mutable WebResult result_ = WebResult::InProgress;
  mutable std::string error_;
  mutable ContentBundlePtr bundle_;
  mutable bool overLimit_ = false;
  mutable size_t received_ = 0;  // of downloads already ended
};

}  // namespace tailor
