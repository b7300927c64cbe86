#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace tailor {

namespace {
constexpr size_t kKeptLines = 20000;

struct LogState {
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
  const char* tag = level == LogLevel::Error ? "E" : "I";
  if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  s.lines.push_back({level, std::string(text)});
  if (s.lines.size() > kKeptLines) s.lines.pop_front();
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogLine> Log::Lines() { return {State().lines.begin(), State().lines.end()}; }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

size_t Log::Count(std::string_view fragment) {
  size_t n = 0;
  for (const auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::Clear() { State().lines.clear(); }

bool Log::SetFile(const std::string& path) {
  CloseFile();
  State().file = std::fopen(path.c_str(), "w");
  return State().file != nullptr;
}

void Log::CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::SetEcho(bool toStderr) { State().echo = toStderr; }

}  // namespace tailor
