/*
 * While a FailAfterBytes or WritesToDevFull object lives, each save target is opened by the
 * previous system opener and then wrapped so that its writes fail. Each opened path is recorded.
 * The wrapper passes Sync and Close on to the real file. The destructor puts the earlier opener
 * back.
 */
#include "platform/testing/save_stand_ins.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace rt::testing {
namespace {

class CountingTarget final : public SaveTarget {
 public:
  CountingTarget(std::unique_ptr<SaveTarget> real, std::size_t& written, std::size_t limit,
                 int err)
      : real_(std::move(real)), written_(written), limit_(limit), err_(err) {}
  int Write(const char* data, std::size_t size) override {
    // Room is what remains of the limit. For example, with limit 10 and 7 bytes written, a 5-byte
    // write sends 3 bytes to the real file and returns err_.
    const std::size_t room = limit_ > written_ ? limit_ - written_ : 0;
    const std::size_t now = std::min(room, size);
    if (now > 0) {
      if (const int e = real_->Write(data, now); e != 0) return e;
      written_ += now;
    }
    return now < size ? err_ : 0;
  }
  int Sync() override { return real_->Sync(); }
  int Close() override { return real_->Close(); }

 private:
  std::unique_ptr<SaveTarget> real_;
  // This refers to the owner's counter, so the limit covers every file opened while the owner
  // lives, not each file separately.
  std::size_t& written_;
  std::size_t limit_;
  int err_;
};

class DevFullTarget final : public SaveTarget {
 public:
  DevFullTarget(std::unique_ptr<SaveTarget> real, int full) : real_(std::move(real)), full_(full) {}
  ~DevFullTarget() override {
    if (full_ >= 0) ::close(full_);
  }
  int Write(const char* data, std::size_t size) override {
    // Data goes only to /dev/full and never to real_. The kernel answers that with ENOSPC, and a
    // short write is reported as ENOSPC too.
    const ssize_t n = ::write(full_, data, size);
    if (n < 0) return errno;
    return static_cast<std::size_t>(n) == size ? 0 : ENOSPC;
  }
  int Sync() override { return real_->Sync(); }
  int Close() override {
    // Exchanging the descriptor for -1 keeps the destructor from closing it a second time.
    if (full_ >= 0) ::close(std::exchange(full_, -1));
    return real_->Close();
  }

 private:
  std::unique_ptr<SaveTarget> real_;
  int full_;
};

}  // namespace

FailAfterBytes::FailAfterBytes(std::size_t limit, int err) : limit_(limit), err_(err) {
  previous_ = SetSaveTargetOpener(
      [this](const std::string& path, bool create, int& e) -> std::unique_ptr<SaveTarget> {
        auto real = OpenSystemSaveTarget(path, create, e);
        if (!real) return nullptr;
        opened_.push_back(path);
        return std::make_unique<CountingTarget>(std::move(real), written_, limit_, err_);
      });
}

FailAfterBytes::~FailAfterBytes() { SetSaveTargetOpener(std::move(previous_)); }

WritesToDevFull::WritesToDevFull() {
  previous_ = SetSaveTargetOpener(
      [this](const std::string& path, bool create, int& e) -> std::unique_ptr<SaveTarget> {
        auto real = OpenSystemSaveTarget(path, create, e);
        if (!real) return nullptr;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        // When /dev/full cannot be opened, e reports its errno. The real file is closed and, if
        // this open created it, removed.
        if (full < 0) {
          e = errno;
          real.reset();
          if (create) ::unlink(path.c_str());
          return nullptr;
        }
        opened_.push_back(path);
        return std::make_unique<DevFullTarget>(std::move(real), full);
      });
}

WritesToDevFull::~WritesToDevFull() { SetSaveTargetOpener(std::move(previous_)); }

bool WritesToDevFull::Available() { return ::access("/dev/full", W_OK) == 0; }

}  // namespace rt::testing
