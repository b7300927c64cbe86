#pragma once
// A search service of the test's own on 127.0.0.1: the replies to "/api/search/{key}/?page={n}"
// and the pictures are what the test sets, every request target is recorded as sent (undecoded),
// and a picture can be held back until the test lets it go. The order and content of the sample
// catalogue never matter to a test that uses it.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tailor::test {

class SearchFixtureServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
  };

  SearchFixtureServer() {
    server_.Get(R"(/api/search/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::string page = req.has_param("page") ? req.get_param_value("page") : "";
      // The key as sent: the raw target between "/api/search/" and the last "/".
      std::string raw = req.target.substr(0, req.target.find('?'));
      raw = raw.substr(std::string("/api/search/").size());
      if (!raw.empty() && raw.back() == '/') raw.pop_back();
      Reply r{200, R"({"results": []})"};
      {
        std::lock_guard<std::mutex> l(mu_);
        targets_.push_back(req.target);
        if (auto it = pages_.find({raw, page}); it != pages_.end()) r = it->second;
      }
      res.status = r.status;
      res.set_content(r.body, r.type);
    });
    server_.Get(R"(/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      std::unique_lock<std::mutex> l(mu_);
      targets_.push_back(req.target);
      // A held picture waits (at most 20 s) until the test lets it go.
      cv_.wait_for(l, std::chrono::seconds(20), [&] { return !held_.count(name) || stopping_; });
      auto it = files_.find(name);
      if (it == files_.end()) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
      }
      res.set_content(it->second, "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~SearchFixtureServer() {
    {
      std::lock_guard<std::mutex> l(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // `rawKey` as it appears in the request path (e.g. "*Shirt*").
  void SetPage(const std::string& rawKey, int page, Reply reply) {
    std::lock_guard<std::mutex> l(mu_);
    pages_[{rawKey, std::to_string(page)}] = std::move(reply);
  }
  void SetFile(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> l(mu_);
    files_[name] = std::move(bytes);
  }
  void Hold(const std::string& name) {
    std::lock_guard<std::mutex> l(mu_);
    held_.insert(name);
  }
  void Release(const std::string& name) {
    {
      std::lock_guard<std::mutex> l(mu_);
      held_.erase(name);
    }
    cv_.notify_all();
  }
  std::vector<std::string> Targets() const {
    std::lock_guard<std::mutex> l(mu_);
    return targets_;
  }
  int Count(const std::string& target) const {
    std::lock_guard<std::mutex> l(mu_);
    int n = 0;
    for (const std::string& t : targets_) n += t == target ? 1 : 0;
    return n;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::pair<std::string, std::string>, Reply> pages_;
  std::map<std::string, std::string> files_;
  std::set<std::string> held_;
  std::vector<std::string> targets_;
  bool stopping_ = false;
};

}  // namespace tailor::test
