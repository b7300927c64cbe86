/*
 * Runs the compose command from its arguments to a PNG on disk. Arguments are parsed and validated
 * first, then the output path, then the header of every input, and only then are pixels decoded,
 * composed and written. Each step reports trouble as a text, empty when all is well, and the first
 * one that is not empty ends the run, so nothing is written unless all checks have passed.
 */
#include "Scripts/Editor/ComposeCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Common/Extensions.h"
#include "engine/core/CommandLine.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;

constexpr const char* kDescription =
    "Composes a clothing template from ten face images (six for a T-shirt) and writes it as PNG.";

struct Options {
  std::vector<std::string> slots;
  std::optional<std::string> mask;
  std::string background;
  std::string out;
  bool tshirt = false;
  bool exportMode = false;
};

// Prints the reason and returns the bad-input code, so a caller can report and leave in one
// statement.
int Fail(const std::string& message) {
  std::cerr << "tailor compose: " << message << "\n";
  return kExitBadInput;
}

// Keeps empty parts, so a gap in the list still holds its slot number: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. Validate relies on this to name the slot that lacks
// a file.
std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

// The options are bound to the caller's variables by reference and filled during parsing, so those
// variables must outlive the parse. The slot list and the mask arrive as plain strings, which
// Validate then turns into their final form in Options.
void Describe(CLI::App& app, Options& o, std::string& slotList, std::string& mask) {
  cli::Configure(app);
  app.description(kDescription);
  app.add_option("--slots", slotList, "the face images in slot order, separated by commas")
      ->type_name("S0,S1,...,S9")
      ->required();
  app.add_option("--mask", mask, "the template's mask (optional)")->type_name("M");
  app.add_option("--background", o.background, "the template's background")->type_name("B")->required();
  app.add_option("--out", o.out, "the PNG file to write")->type_name("OUT")->required();
  app.add_flag("--tshirt", o.tshirt, "a T-shirt: six face images");
  app.add_flag("--export", o.exportMode, "compose for saving (alpha 0.4 on half-covered pixels), not for the preview");
}

// Empty on success, else what is wrong with the arguments.
std::string Validate(const CLI::App& app, const std::string& slotList, const std::string& mask, Options& o) {
  // The count tells a mask that was not given from one given as an empty string: the first is
  // allowed and leaves o.mask unset, the second is an error.
  if (app.count("--mask")) o.mask = mask;
  if (o.mask && o.mask->empty()) return "--mask needs a value";
  if (o.background.empty()) return "--background needs a value";
  if (o.out.empty()) return "--out needs a value";
  o.slots = SplitCommas(slotList);
  const size_t needed = o.tshirt ? 6 : 10;
  // The count must match exactly, so extra files are refused as well as missing ones; ten files
  // with --tshirt fail just as six without it do.
  if (o.slots.size() != needed)
    return std::to_string(o.slots.size()) + " slot files given, " + std::to_string(needed) + " needed" +
           (o.tshirt ? " for a T-shirt" : " for shirts and pants");
  for (size_t i = 0; i < o.slots.size(); ++i)
    if (o.slots[i].empty()) return "slot " + std::to_string(i) + " has no file name";
  return {};
}

// Checks an input's header against the size it must have, before any input is decoded: a
// wrong or huge file costs no more than its header. Empty when it fits, else why not.
std::string CheckHeader(const std::string& what, const std::string& label, const std::string& path, int w, int h) {
  const ImageHeader info = ImageCodec::ProbeFile(path);
  if (!info) return "cannot read " + what + ": " + info.error;
  if (info.width != w || info.height != h)
    return label + " is " + std::to_string(info.width) + " x " + std::to_string(info.height) + ", not " +
           std::to_string(w) + " x " + std::to_string(h);
  return {};
}

// Loads an image or says why not; it can be no larger than its header said.
TexturePtr Load(const std::string& what, const std::string& path, int w, int h, std::string& error) {
  ImageLimits limits;
  limits.maxSide = std::max(w, h);
  // Widened before multiplying, so the product is computed in 64 bits. The template size gives 585
  // * 559 = 327015 pixels.
  limits.maxPixels = static_cast<int64_t>(w) * h;
  DecodeResult r = ImageCodec::DecodeFile(path, limits);
  if (!r) error = "cannot read " + what + ": " + r.error;
  return r.texture;
}

// An existing target must be a regular file: the result replaces it by a rename, which would
// put a file in place of a FIFO, a device or a socket. Empty when it may be written.
std::string CheckTarget(const std::string& path) {
  struct stat st {};
  // Any failure of stat ends here, not only a missing file; the write then reports what is wrong
  // with the path.
  if (::stat(path.c_str(), &st) != 0) return {};  // not there yet (a missing folder fails at the write)
  if (S_ISREG(st.st_mode)) return {};
  return "--out " + path + " exists and is not a regular file";
}

}  // namespace

int RunComposeCommand(int argc, char** argv) {
  Options o;
  std::string slotList, maskFile, err;
  CLI::App app("", "tailor compose");
  Describe(app, o, slotList, maskFile);
  // Help ends the run before validation, so it works without the required options.
  switch (cli::Parse(app, argc, argv, err)) {
    case cli::Parsed::Help:
      std::cout << app.help();
      return kExitOk;
    case cli::Parsed::Error:
      Fail(err);
      std::cerr << "Run 'tailor compose --help' for the options.\n";
      return kExitBadInput;
    case cli::Parsed::Run:
      break;
  }
  if (std::string why = Validate(app, slotList, maskFile, o); !why.empty()) return Fail(why);

  // Done before any input is opened, so an unusable target is reported at once.
  if (std::string why = CheckTarget(o.out); !why.empty()) return Fail(why);

  // Every header first, then the pixels.
  constexpr int kTemplateW = 585, kTemplateH = 559;
  // Slot 6 is twice as wide as the others. A T-shirt has slots 0 to 5 only, so all of its faces
  // are 128 x 128.
  auto slotWidth = [](size_t i) { return i == 6 ? 256 : 128; };
  for (size_t i = 0; i < o.slots.size(); ++i)
    if (std::string why = CheckHeader("slot " + std::to_string(i), "face image " + std::to_string(i), o.slots[i],
                                      slotWidth(i), 128);
        !why.empty())
      return Fail(why);
  if (o.mask)
    if (std::string why = CheckHeader("mask", "mask", *o.mask, kTemplateW, kTemplateH); !why.empty()) return Fail(why);
  if (std::string why = CheckHeader("background", "background", o.background, kTemplateW, kTemplateH); !why.empty())
    return Fail(why);

  std::string error;
  std::vector<TexturePtr> slots;
  // Slots are appended in argument order, so an index in this list matches the number on the
  // command line and the width from slotWidth. The first file that fails to decode ends the run.
  for (size_t i = 0; i < o.slots.size(); ++i) {
    slots.push_back(Load("slot " + std::to_string(i), o.slots[i], slotWidth(i), 128, error));
    if (!slots.back()) return Fail(error);
  }
  // Stays null when no mask was given, and is passed on like that to the check and the
  // composition.
  TexturePtr mask;
  if (o.mask) {
    mask = Load("mask", *o.mask, kTemplateW, kTemplateH, error);
    if (!mask) return Fail(error);
  }
  TexturePtr background = Load("background", o.background, kTemplateW, kTemplateH, error);
  if (!background) return Fail(error);
  // The sizes are known by now; this asks the composing code itself whether it accepts the set,
  // before CreateTexture is called with the same images.
  if (std::string why = Extensions::CheckTemplateInputs(slots, mask, background, o.tshirt); !why.empty())
    return Fail(why);

  TexturePtr result = Extensions::CreateTexture(slots, mask, background, o.tshirt, o.exportMode);
  // A failed write has its own exit code, so a script can tell an output problem (1) from bad
  // arguments or inputs (2). It therefore prints its message here instead of going through Fail.
  if (!ImageCodec::WritePngFile(*result, o.out, &error)) {
    std::cerr << "tailor compose: cannot write " << o.out << ": " << error << "\n";
    return kExitWriteFailed;
  }
  std::cout << "wrote " << o.out << " (" << result->Width() << " x " << result->Height() << ")\n";
  return kExitOk;
}

}  // namespace tailor
