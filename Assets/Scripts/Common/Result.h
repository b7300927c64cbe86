#pragma once
// The outcome of reading outside input: the value, or what kind of fault stopped it and a text
// for the log. Callers and tests branch on the kind; the text is for people.
#include <string>
#include <utility>
#include <variant>

namespace tailor {

enum class ErrorKind {
  NotReadable,  // not the format at all (not JSON, cut short)
  WrongShape,   // the format, but not the structure expected
  OverBudget,   // larger or longer than the input may be
};

const char* ErrorKindName(ErrorKind kind);

struct Error {
  ErrorKind kind;
  std::string text;
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: a value is a success
  Result(Error error) : v_(std::move(error)) {}  // NOLINT: an error is a failure

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

inline const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotReadable: return "not readable";
    case ErrorKind::WrongShape: return "wrong shape";
    case ErrorKind::OverBudget: return "over budget";
  }
  return "?";
}

}  // namespace tailor
