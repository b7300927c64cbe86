#pragma once
// The debug log: two levels, information and error. Lines are kept in memory (the newest
// few thousand) so that tests can read them, echoed to stderr unless silenced, and written to a
// file when one is set.
#include <string>
#include <string_view>
#include <vector>

namespace tailor {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  static std::vector<LogLine> Lines();
  static bool Contains(std::string_view fragment);
  static size_t Count(std::string_view fragment);
  static void Clear();

  // Sends every following line to `path` too; false if it cannot be opened.
  static bool SetFile(const std::string& path);
  static void CloseFile();
  static void SetEcho(bool toStderr);

  // Outside text as it may go into a line: control bytes (a terminal's escapes, line breaks that
  // would forge lines), quotes and backslashes are written as \xNN.
  static std::string Printable(std::string_view text);
};

}  // namespace tailor
