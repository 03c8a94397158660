#include "model/likelihood/pass_workers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#ifdef __linux__
#include <sched.h>
#endif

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

#ifdef __linux__
// The CPU quota of a cgroup v2 control group in processors ("max": none).
long QuotaOf(const std::string& dir) {
  std::FILE* f = std::fopen((dir + "/cpu.max").c_str(), "r");
  if (!f) return 0;
  char quota[32] = {};
  long period = 0, processors = 0;
  if (std::fscanf(f, "%31s %ld", quota, &period) == 2 && period > 0 &&
      std::strcmp(quota, "max") != 0) {
    const long q = std::strtol(quota, nullptr, 10);
    if (q > 0) processors = (q + period - 1) / period;
  }
  std::fclose(f);
  return processors;
}
#endif

}  // namespace

int UsableProcessors() {
  long n = static_cast<long>(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  // The process's own control group ("0::/path" in /proc/self/cgroup), and
  // the root of the file system's view of them (a container's own).
  std::string dir;
  if (std::FILE* f = std::fopen("/proc/self/cgroup", "r")) {
    char line[512];
      while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "0::", 3) == 0) {
        dir.assign(line + 3);
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '/')) dir.pop_back();
      }
    std::fclose(f);
  }
  for (const std::string& d : {"/sys/fs/cgroup" + dir, std::string("/sys/fs/cgroup")})
    if (const long q = QuotaOf(d); q > 0) n = std::min(n, q);
#endif
  return static_cast<int>(std::max(n, 1L));
}

int RunnableThreads() {
#ifdef __linux__
  // "/proc/loadavg": three load averages, then "runnable/all" threads.
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    double l1 = 0, l5 = 0, l15 = 0;
    int runnable = -1, all = 0;
    const int read = std::fscanf(f, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &runnable, &all);
    std::fclose(f);
    if (read == 5 && runnable >= 0) return runnable;
  }
#endif
  return -1;
}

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
  threads_.reserve(static_cast<std::size_t>(n - 1));
  for (int k = 1; k < n; ++k) {
    try {
      threads_.emplace_back([this, k, now] { Serve(k, now); });
    } catch (const std::system_error&) {
      break;  // the system starts no more: the runs use those started
    }
  }
}

void PassWorkers::Start(Job job, void* context) {
  job_ = job;
  context_ = context;
  pending_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_release);  // publishes the job
  round_.notify_all();
}

std::exception_ptr PassWorkers::Finish() {
  for (int left = pending_.load(std::memory_order_acquire); left != 0;
       left = pending_.load(std::memory_order_acquire))
    Await(pending_, left);
  std::exception_ptr e;
  if (failed_.load(std::memory_order_acquire)) {
    e = std::move(error_);
    error_ = nullptr;
    failed_.store(false, std::memory_order_relaxed);
  }
  return e;
}

void PassWorkers::Serve(int k, std::uint32_t seen) {
  for (;;) {
    Await(round_, seen);
    seen = round_.load(std::memory_order_acquire);
    if (stop_) return;
    try {
      job_(context_, k);
    } catch (...) {
      if (!failed_.exchange(true, std::memory_order_acq_rel)) error_ = std::current_exception();
    }
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
  }
}

}  // namespace ostrivel
