#pragma once
// Bounded arrays with arbitrary lower bounds and the run time's ReDim rules:
// ReDim gives fresh zero (default) elements, ReDimPreserve keeps the elements
// whose indices survive. Every access is bounds-checked: an index out of
// range raises SubscriptError, whose message names the index, the bounds and
// the routine and line of the access.
// Elements are contiguous; the first index varies fastest.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/source_location.h"
#include "errors.h"

namespace rt {

template <class T>
class Array {
 public:
  Array() = default;
  Array(long lo, long hi) { ReDim(lo, hi); }

  void ReDim(long lo, long hi, const T& fill = T()) {
    lo_ = lo;
    hi_ = hi;
    v_.assign(hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0, fill);
  }
  void ReDim(long hi) { ReDim(0, hi); }
  void ReDimPreserve(long hi) {
    v_.resize(hi >= lo_ ? static_cast<std::size_t>(hi - lo_ + 1) : 0);
    hi_ = hi;
  }
  void Erase() { v_.clear(); lo_ = 0; hi_ = -1; }
  void Fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }

  using Where = rt::SourceLocation;
  T& operator()(long i, Where at = Where::current()) { return v_[Offset(i, at)]; }
  const T& operator()(long i, Where at = Where::current()) const { return v_[Offset(i, at)]; }
  T& operator[](long i) { return v_[Offset(i, Where::current())]; }
  const T& operator[](long i) const { return v_[Offset(i, Where::current())]; }

  long LBound() const { return lo_; }
  long UBound() const { return hi_; }
  long Count() const { return static_cast<long>(v_.size()); }
  bool Empty() const { return v_.empty(); }
  bool Contains(long i) const { return i >= lo_ && i <= hi_ && !v_.empty(); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  std::vector<T>& vec() { return v_; }
  const std::vector<T>& vec() const { return v_; }

 private:
  std::size_t Offset(long i, const rt::SourceLocation& at) const {
    if (i < lo_ || i > hi_ || v_.empty()) ThrowSubscript(i, lo_, v_.empty() ? lo_ - 1 : hi_, at);
    return static_cast<std::size_t>(i - lo_);
  }
  long lo_ = 0, hi_ = -1;
  std::vector<T> v_;
};

template <class T>
class Array2 {
 public:
  void ReDim(long lo1, long hi1, long lo2, long hi2, const T& fill = T()) {
    lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2;
    n1_ = hi1 >= lo1 ? hi1 - lo1 + 1 : 0;
    const long n2 = hi2 >= lo2 ? hi2 - lo2 + 1 : 0;
    v_.assign(static_cast<std::size_t>(n1_ * n2), fill);
  }
  void Fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  using Where = rt::SourceLocation;
  T& operator()(long i, long j, Where at = Where::current()) { return v_[Offset(i, j, at)]; }
  const T& operator()(long i, long j, Where at = Where::current()) const {
    return v_[Offset(i, j, at)];
  }
  long LBound(int dim = 1) const { return dim == 1 ? lo1_ : lo2_; }
  long UBound(int dim = 1) const { return dim == 1 ? hi1_ : hi2_; }
  bool Empty() const { return v_.empty(); }

 private:
  std::size_t Offset(long i, long j, const rt::SourceLocation& at) const {
    if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_ || v_.empty()) Throw(i, j, at);
    return static_cast<std::size_t>((j - lo2_) * n1_ + (i - lo1_));
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Throw(long i, long j,
                                                    const rt::SourceLocation& at) const {
    ThrowSubscript("(" + std::to_string(i) + ", " + std::to_string(j) + ")",
                   v_.empty() ? std::string("an array with no elements")
                              : "(" + std::to_string(lo1_) + " to " + std::to_string(hi1_) +
                                    ", " + std::to_string(lo2_) + " to " + std::to_string(hi2_) +
                                    ")",
                   at);
  }
  long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, n1_ = 0;
  std::vector<T> v_;
};

template <class T>
class Array3 {
 public:
  void ReDim(long lo1, long hi1, long lo2, long hi2, long lo3, long hi3, const T& fill = T()) {
    lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2; lo3_ = lo3; hi3_ = hi3;
    n1_ = hi1 >= lo1 ? hi1 - lo1 + 1 : 0;
    n2_ = hi2 >= lo2 ? hi2 - lo2 + 1 : 0;
    const long n3 = hi3 >= lo3 ? hi3 - lo3 + 1 : 0;
    v_.assign(static_cast<std::size_t>(n1_ * n2_ * n3), fill);
  }
  void Fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  using Where = rt::SourceLocation;
  T& operator()(long i, long j, long k, Where at = Where::current()) {
    return v_[Offset(i, j, k, at)];
  }
  const T& operator()(long i, long j, long k, Where at = Where::current()) const {
    return v_[Offset(i, j, k, at)];
  }
  long LBound(int dim = 1) const { return dim == 1 ? lo1_ : dim == 2 ? lo2_ : lo3_; }
  long UBound(int dim = 1) const { return dim == 1 ? hi1_ : dim == 2 ? hi2_ : hi3_; }
  bool Empty() const { return v_.empty(); }
  std::size_t Size() const { return v_.size(); }

 private:
  std::size_t Offset(long i, long j, long k, const rt::SourceLocation& at) const {
    if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_ || k < lo3_ || k > hi3_ || v_.empty())
      Throw(i, j, k, at);
    return static_cast<std::size_t>(((k - lo3_) * n2_ + (j - lo2_)) * n1_ + (i - lo1_));
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Throw(long i, long j, long k,
                                                    const rt::SourceLocation& at) const {
    const auto span = [](long lo, long hi) {
      return std::to_string(lo) + " to " + std::to_string(hi);
    };
    ThrowSubscript("(" + std::to_string(i) + ", " + std::to_string(j) + ", " +
                       std::to_string(k) + ")",
                   v_.empty() ? std::string("an array with no elements")
                              : "(" + span(lo1_, hi1_) + ", " + span(lo2_, hi2_) + ", " +
                                    span(lo3_, hi3_) + ")",
                   at);
  }
  long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, lo3_ = 0, hi3_ = -1, n1_ = 0, n2_ = 0;
  std::vector<T> v_;
};

}  // namespace rt
