/*
 * Sends each log line to stderr, to an optional file and to a bounded history in memory that can
 * be searched. One state object, built on first use, holds all of this, and its mutex is held
 * around each read or write.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace tailor {

namespace {
constexpr size_t kKeptLines = 20000;

// The in-process content server logs from its own thread, so every access is serialised.
struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;
  FILE* file = nullptr;
  bool echo = true;
};

LogState& State() {
  static LogState s;
  return s;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const char* tag = level == LogLevel::Error ? "E" : "I";
  // The explicit length is needed because a string_view need not end in a zero byte.
  if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    // Flushing each line keeps the file current if the process aborts.
    std::fflush(s.file);
  }
  s.lines.push_back({level, std::string(text)});
  if (s.lines.size() > kKeptLines) s.lines.pop_front();
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogLine> Log::Lines() {
  std::lock_guard lock(State().mutex);
  return {State().lines.begin(), State().lines.end()};
}

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

size_t Log::Count(std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  size_t n = 0;
  // Counts lines, not occurrences: a line holding the fragment twice adds one.
  for (const auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::Clear() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
}

bool Log::SetFile(const std::string& path) {
  // CloseFile locks the same non-recursive mutex, so it has to run before the lock below is taken.
  CloseFile();
  std::lock_guard lock(State().mutex);
  State().file = std::fopen(path.c_str(), "w");
  return State().file != nullptr;
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::SetEcho(bool toStderr) {
  std::lock_guard lock(State().mutex);
  State().echo = toStderr;
}

std::string Log::Printable(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // A line break, byte 10, becomes \x0A: 10 >> 4 is 0 and 10 & 15 picks A. Bytes from 0x80 up
    // pass through, which keeps UTF-8 text intact.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tailor
