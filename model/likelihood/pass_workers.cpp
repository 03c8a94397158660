#include "model/likelihood/pass_workers.h"

#include <chrono>

namespace ostrivel {

namespace {

// A moment's pause in a wait that checks a value over and over.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until v is no longer old: checking it for up to kSpin (a minimiser's
// calls follow one another within it, and a thread woken by the system takes
// far longer to start), then asleep.
constexpr auto kSpin = std::chrono::microseconds(200);
template <class T>
void Await(const std::atomic<T>& v, T old) {
  if (v.load(std::memory_order_acquire) != old) return;
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (v.load(std::memory_order_acquire) != old) return;
      Pause();
    }
    if (std::chrono::steady_clock::now() >= until) break;
  }
  v.wait(old, std::memory_order_acquire);
}

}  // namespace

void PassWorkers::Resize(int n) {
  if (n < 1) n = 1;
  if (n == Size()) return;
  if (!threads_.empty()) {
    // Every thread leaves at the next round.
    stop_ = true;
    round_.fetch_add(1, std::memory_order_release);
    round_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
  }
  // (A thread starts from the round number of now, so that a run started
  // before it first waits is not missed.)
  const std::uint32_t now = round_.load(std::memory_order_relaxed);
  for (int k = 1; k < n; ++k) threads_.emplace_back([this, k, now] { Serve(k, now); });
}

void PassWorkers::Start(Job job, void* context) {
  job_ = job;
  context_ = context;
  pending_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_release);  // publishes the job
  round_.notify_all();
}

void PassWorkers::Finish() {
  for (int left = pending_.load(std::memory_order_acquire); left != 0;
       left = pending_.load(std::memory_order_acquire))
    Await(pending_, left);
}

void PassWorkers::Serve(int k, std::uint32_t seen) {
  for (;;) {
    Await(round_, seen);
    seen = round_.load(std::memory_order_acquire);
    if (stop_) return;
    job_(context_, k);
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
  }
}

}  // namespace ostrivel
