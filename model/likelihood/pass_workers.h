#pragma once
// Threads that take part in one piece of work with the thread that asks for
// it: Run(f) calls f(k) once on each of Size() threads, k = 0 on the calling
// thread, and returns when every call has returned. The threads wait between
// runs; nothing is allocated per run. The round is finished whatever the
// calls do: an exception that leaves one of them is raised by Run once every
// call has returned (the calling thread's first, else the first to arise).
#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace ostrivel {

// The processors this process may run on: those of its affinity mask, fewer
// where its control group's CPU quota allows fewer (at least 1).
int UsableProcessors();
// The threads of the whole machine that are running or waiting for a
// processor at this moment (this process's among them), or -1 where the
// system does not tell.
int RunnableThreads();

class PassWorkers {
 public:
  PassWorkers() = default;
  PassWorkers(const PassWorkers&) = delete;
  PassWorkers& operator=(const PassWorkers&) = delete;
  ~PassWorkers() { Resize(1); }

  // The threads a run uses, the caller included (at least 1).
  int Size() const { return static_cast<int>(threads_.size()) + 1; }
  // Starts or stops threads so that a run uses n (at least 1); where the
  // system cannot start as many, a run uses those it started (see Size).
  void Resize(int n);

  template <class F>
  void Run(F& f) {
    if (threads_.empty()) {
      f(0);
      return;
    }
    Start(&Call<F>, &f);
    std::exception_ptr mine;
    try {
      f(0);
    } catch (...) {
      mine = std::current_exception();
    }
    std::exception_ptr theirs = Finish();
    if (mine) std::rethrow_exception(mine);
    if (theirs) std::rethrow_exception(theirs);
  }

 private:
  using Job = void (*)(void*, int);
  template <class F>
  static void Call(void* f, int k) {
    (*static_cast<F*>(f))(k);
  }
  void Start(Job job, void* context);
  // Waits for the round's other calls; what left one of them, if anything.
  std::exception_ptr Finish();
  void Serve(int k, std::uint32_t seen);

  std::vector<std::thread> threads_;
  std::exception_ptr error_;           // what left a thread's call in this round
  std::atomic<bool> failed_{false};    // error_ is taken
  Job job_ = nullptr;
  void* context_ = nullptr;
  bool stop_ = false;
  std::atomic<std::uint32_t> round_{0};  // a new number starts each run
  std::atomic<int> pending_{0};          // threads still running the current run
};

}  // namespace ostrivel
