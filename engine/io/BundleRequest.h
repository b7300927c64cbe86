#pragma once
// One content bundle request of the bundle cache: answered from the cache at once, or by a
// download that is verified and stored when it completes. Awaitable (Ready()).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/ContentBundle.h"
#include "engine/io/WebRequest.h"

namespace tailor {

class BundleRequest {
 public:
  BundleRequest(std::string address, uint32_t version);
  // Looks in the cache, else starts the download.
  void Send();

  bool Ready() const { return isDone(); }
  bool isDone() const;
  // Success, or the download's failure; a download that is no sound archive is a
  // DataProcessingError and is not stored.
  WebResult result() const;
  const std::string& error() const;
  float downloadProgress() const;
  bool fromCache() const { return fromCache_; }
  ContentBundlePtr bundle() const;

  const std::string& address() const { return address_; }
  uint32_t version() const { return version_; }

 private:
  // Finishes the download once its web request is done; runs from the accessors, so the
  // outcome is settled the moment anyone looks.
  void Settle() const;
  void Store(const ContentBundle& bundle) const;

  std::string address_;
  uint32_t version_;
  WebRequestPtr web_;
  mutable bool done_ = false;
  mutable bool fromCache_ = false;
  mutable WebResult result_ = WebResult::InProgress;
  mutable std::string error_;
  mutable ContentBundlePtr bundle_;
};

}  // namespace tailor
