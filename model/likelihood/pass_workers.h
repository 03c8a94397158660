#pragma once
// Threads that take part in one piece of work with the thread that asks for
// it: Run(f) calls f(k) once on each of Size() threads, k = 0 on the calling
// thread, and returns when every call has returned. The threads wait between
// runs; nothing is allocated per run. f must not throw.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace ostrivel {

// The processors this process may run on: those of its affinity mask, fewer
// where its control group's CPU quota allows fewer (at least 1).
int UsableProcessors();

class PassWorkers {
 public:
  PassWorkers() = default;
  PassWorkers(const PassWorkers&) = delete;
  PassWorkers& operator=(const PassWorkers&) = delete;
  ~PassWorkers() { Resize(1); }

  // The threads a run uses, the caller included (at least 1).
  int Size() const { return static_cast<int>(threads_.size()) + 1; }
  // Starts or stops threads so that a run uses n (at least 1).
  void Resize(int n);

  template <class F>
  void Run(F& f) {
    if (threads_.empty()) {
      f(0);
      return;
    }
    Start(&Call<F>, &f);
    f(0);
    Finish();
  }

 private:
  using Job = void (*)(void*, int);
  template <class F>
  static void Call(void* f, int k) {
    (*static_cast<F*>(f))(k);
  }
  void Start(Job job, void* context);
  void Finish();
  void Serve(int k, std::uint32_t seen);

  std::vector<std::thread> threads_;
  Job job_ = nullptr;
  void* context_ = nullptr;
  bool stop_ = false;
  std::atomic<std::uint32_t> round_{0};  // a new number starts each run
  std::atomic<int> pending_{0};          // threads still running the current run
};

}  // namespace ostrivel
