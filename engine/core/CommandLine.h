#pragma once
// The conventions every program of the project parses its command line with (CLI11): "--key
// value" and "--key=value", flags that take no value, "--help", and messages that say what was
// wanted. Include it only in the .cpp file that parses: the library is large.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tailor::cli {

// A check run on the text before it is converted: "--frames: needs a whole number of frames,
// got '-3'" instead of the library's wording.
inline CLI::Validator Check(std::function<bool(const std::string&)> ok, std::string wanted) {
  return CLI::Validator(
      [ok = std::move(ok), wanted = std::move(wanted)](std::string& s) -> std::string {
        return ok(s) ? std::string() : "needs " + wanted + ", got '" + s + "'";
      },
      "");
}

// Help: the usage line, the program's further usage lines, then each option with the name of
// its value only (the rules between options are in their descriptions).
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::string moreUsage) : more_(std::move(moreUsage)) { column_width(32); }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string u = CLI::Formatter::make_usage(app, std::move(name));
    if (!more_.empty()) u += more_ + (more_.back() == '\n' ? "" : "\n");
    return u;
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_type_size() == 0) return {};
    return " " + opt->get_type_name() + (opt->get_required() ? " (required)" : "");
  }

 private:
  std::string more_;
};

// Sets the shared conventions on a program's parser.
inline void Configure(CLI::App& app, std::string moreUsage = {}) {
  app.formatter(std::make_shared<HelpFormatter>(std::move(moreUsage)));
  // A flag given a value ("--headless=false") is a mistake, not a way to say no.
  app.option_defaults()->disable_flag_override();
  app.set_help_flag("-h,--help", "print this help and exit");
  // Left over for Parse to name in the order given (the library's own message reverses them).
  app.allow_extras();
}

enum class Parsed { Run, Help, Error };

// Parses `args` (without the program's name). On an error, `error` says what is wrong in one
// line, without the program's name.
inline Parsed Parse(CLI::App& app, std::vector<std::string> args, std::string& error) {
  std::reverse(args.begin(), args.end());  // the library takes them last first
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    return Parsed::Help;
  } catch (const CLI::ArgumentMismatch& e) {
    // The library's "--out: 1 required FILE missing" and "--export was given a disallowed flag
    // override", said plainly.
    std::string m = e.what();
    std::string name = m.substr(0, m.find_first_of(": "));
    if (!name.starts_with("-")) name = "--" + name;
    if (m.ends_with(" missing"))
      m = name + " needs a value";
    else if (m.ends_with("flag override"))
      m = name + " takes no value";
    error = m;
    return Parsed::Error;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return Parsed::Error;
  }
  if (const std::vector<std::string> left = app.remaining(); !left.empty()) {
    error = "not expected:";
    for (const std::string& a : left) error += " " + a;
    return Parsed::Error;
  }
  return Parsed::Run;
}

inline Parsed Parse(CLI::App& app, int argc, char** argv, std::string& error) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return Parse(app, std::move(args), error);
}

}  // namespace tailor::cli
