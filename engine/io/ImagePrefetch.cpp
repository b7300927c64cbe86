#include "engine/io/ImagePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace tailor {

namespace {

// A few workers, started on first use, fed from one queue.
class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void Post(std::packaged_task<DecodeResult()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads_.empty()) {
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 6u) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
      }
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::packaged_task<DecodeResult()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<DecodeResult()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

Pool& Workers() {
  static Pool pool;
  return pool;
}

// Touched by the main thread only.
std::map<std::string, std::future<DecodeResult>>& Entries() {
  static std::map<std::string, std::future<DecodeResult>> entries;
  return entries;
}

}  // namespace

void ImagePrefetch::Start(const std::string& key, std::function<std::vector<uint8_t>()> read,
                          const ImageBudget& budget) {
  Start(key, std::move(read), [budget](std::span<const uint8_t> bytes) { return ImageCodec::Decode(bytes, budget); });
}

void ImagePrefetch::Start(const std::string& key, std::function<std::vector<uint8_t>()> read, Decoder decode) {
  if (Entries().count(key)) return;
  std::packaged_task<DecodeResult()> job([read = std::move(read), decode = std::move(decode)] {
    const std::vector<uint8_t> bytes = read();
    if (bytes.empty()) return DecodeResult{nullptr, "nothing to read"};
    return decode(bytes);
  });
  Entries().emplace(key, job.get_future());
  Workers().Post(std::move(job));
}

std::optional<DecodeResult> ImagePrefetch::Take(const std::string& key) {
  auto it = Entries().find(key);
  if (it == Entries().end()) return std::nullopt;
  DecodeResult r = it->second.get();
  Entries().erase(it);
  return r;
}

bool ImagePrefetch::Pending(const std::string& key) { return Entries().count(key) != 0; }

void ImagePrefetch::Clear() {
  // A future of a packaged task does not wait on destruction; the job still runs to its end.
  Entries().clear();
}

}  // namespace tailor
