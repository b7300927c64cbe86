#include "engine/io/ImagePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/graphics/Texture.h"

namespace tailor {

namespace {

// Decoded pixels waiting to be taken may not pass this: the workers decode ahead only as far as
// the loader is behind by this much, so decoding a whole catalogue ahead does not hold all of it
// decoded at once (a 256 x 256 picture is 256 kB).
constexpr size_t kHeldBytes = 4u << 20;

// One started decode, shared by its job and its entry (under the pool's lock).
struct Slot {
  size_t bytes = 0;      // counted in the pool's held bytes
  bool dropped = false;  // taken or cleared: a job not yet run skips its work
};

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
  void Post(std::shared_ptr<Slot> slot, std::packaged_task<DecodeResult()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads_.empty()) {
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 6u) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
      }
      jobs_.push_back({std::move(slot), std::move(job)});
    }
    wake_.notify_one();
  }
  // Runs the job of `slot` on the caller when no worker has started it (it may be held back by
  // the bytes budget, and the caller is about to wait for it).
  void RunHere(const Slot* slot) {
    std::packaged_task<DecodeResult()> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = std::find_if(jobs_.begin(), jobs_.end(), [slot](const Job& j) { return j.slot.get() == slot; });
      if (it == jobs_.end()) return;
      job = std::move(it->task);
      jobs_.erase(it);
    }
    job();
  }
  // A finished decode of `bytes` for `slot`; not counted when its entry is gone already.
  void Hold(Slot& slot, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot.dropped) return;
    slot.bytes = bytes;
    held_ += bytes;
  }
  void Release(Slot& slot) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.dropped = true;
      held_ -= std::exchange(slot.bytes, 0);
    }
    wake_.notify_all();
  }
  bool Dropped(const Slot& slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    return slot.dropped;
  }

 private:
  struct Job {
    std::shared_ptr<Slot> slot;
    std::packaged_task<DecodeResult()> task;
  };
  void Run() {
    for (;;) {
      std::packaged_task<DecodeResult()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && held_ < kHeldBytes); });
        if (stopping_) return;
        job = std::move(jobs_.front().task);
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<std::thread> threads_;
  size_t held_ = 0;
  bool stopping_ = false;
};

Pool& Workers() {
  static Pool pool;
  return pool;
}

struct Entry {
  std::shared_ptr<Slot> slot;
  std::future<DecodeResult> result;
};

// Touched by the main thread only.
std::map<std::string, Entry>& Entries() {
  static std::map<std::string, Entry> entries;
  return entries;
}

}  // namespace

void ImagePrefetch::Start(const std::string& key, std::function<std::vector<uint8_t>()> read,
                          const ImageBudget& budget) {
  Start(key, std::move(read), [budget](std::span<const uint8_t> bytes) { return ImageCodec::Decode(bytes, budget); });
}

void ImagePrefetch::Start(const std::string& key, std::function<std::vector<uint8_t>()> read, Decoder decode) {
  if (Entries().count(key)) return;
  auto slot = std::make_shared<Slot>();
  std::packaged_task<DecodeResult()> job([slot, read = std::move(read), decode = std::move(decode)] {
    if (Workers().Dropped(*slot)) return DecodeResult{nullptr, "dropped"};
    const std::vector<uint8_t> bytes = read();
    if (bytes.empty()) return DecodeResult{nullptr, "nothing to read"};
    DecodeResult r = decode(bytes);
    if (r.texture) Workers().Hold(*slot, static_cast<size_t>(r.texture->Width()) * r.texture->Height() * 4);
    return r;
  });
  Entries().emplace(key, Entry{slot, job.get_future()});
  Workers().Post(std::move(slot), std::move(job));
}

std::optional<DecodeResult> ImagePrefetch::Take(const std::string& key) {
  auto it = Entries().find(key);
  if (it == Entries().end()) return std::nullopt;
  Workers().RunHere(it->second.slot.get());
  DecodeResult r = it->second.result.get();
  Workers().Release(*it->second.slot);
  Entries().erase(it);
  return r;
}

bool ImagePrefetch::Pending(const std::string& key) { return Entries().count(key) != 0; }

void ImagePrefetch::Clear() {
  // A future of a packaged task does not wait on destruction: a running decode finishes and is
  // thrown away; one not started yet is skipped.
  for (auto& [key, entry] : Entries()) Workers().Release(*entry.slot);
  Entries().clear();
}

}  // namespace tailor
