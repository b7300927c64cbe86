#pragma once
// The desktop's network reachability: the network counts as reachable while a TCP connection to
// one of the configured servers can be opened. A worker thread probes them one after another,
// so asking never waits for the network; the answer read on the main thread is the last probe's.
// Offline, or with no server configured, nothing is reachable and nothing is probed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Reachability.h"

namespace tailor {

class ServerReachability final : public Reachability {
 public:
  struct Targets {
    bool offline = false;
    std::vector<std::string> urls;  // base addresses, "http(s)://host[:port][/...]"
  };
  // Read on the main thread at every question, so a server configured later is probed too.
  using TargetSource = std::function<Targets()>;

  explicit ServerReachability(TargetSource source, double connectTimeoutSeconds = 1.0, double pauseSeconds = 0.5);
  ~ServerReachability() override;
  ServerReachability(const ServerReachability&) = delete;
  ServerReachability& operator=(const ServerReachability&) = delete;

  NetworkReachability Current() override;

  // Host and port of a base address (the scheme's port when none is given); false when it has
  // no http or https scheme or no host, or the port is out of range.
  static bool ParseHostPort(const std::string& url, std::string* host, int* port);

  struct Shared;  // the state the worker shares with the main thread

 private:
  TargetSource source_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tailor
