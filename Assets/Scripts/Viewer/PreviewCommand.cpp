/*
 * Draws one garment on an avatar from the command line and writes the picture as a PNG. Options
 * are checked first, then the template's header, and only then is the file decoded and a scene
 * built, so bad input stops before the costly work. The scene's builder fills a local AvatarStage,
 * which is posed, drawn once and unloaded before the file is written. Bad input ends with code 2
 * and a failed write with 1.
 */
#include "Scripts/Viewer/PreviewCommand.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "Scripts/Common/Extensions.h"
#include "Scripts/Viewer/AvatarStage.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Scene.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
// Covers wrong options as well as a template that can't be read or has the wrong size.
constexpr int kExitBadInput = 2;

// The picture's side: large enough for any phone or tablet preview, small enough that a typo
// cannot ask for gigabytes.
constexpr int kMinSide = 16, kMaxSide = 4096;
// A T-shirt picture is scaled to 128 x 128; anything up to this side is accepted.
constexpr int kMaxTShirtSide = 2048;

constexpr const char* kDescription =
    "Draws a clothing template on the 3D avatar, without a window, and writes the picture as PNG.";

// The initial values are the defaults for options left out; the template and output paths have
// none and are required.
struct Options {
  std::string templ, out, kind = "shirt", size = "1080x1200";
  int model = 0;
  float yaw = 0, pitch = 0;
  bool dark = false;
};

// Returns the exit code so that a check can print and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "tailor preview: " << message << "\n";
  return kExitBadInput;
}

// Both numbers must fill their side of the first "x" completely: "1080x1200" gives 1080 and 1200,
// while "1080x" and "1080 x 1200" fail. A sign can pass, as in "-5x20", and is caught by the
// caller's range check. On failure w and h may already have been written.
bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const char* b = text.data();
  const char* e = b + text.size();
  auto r1 = std::from_chars(b, b + x, w);
  auto r2 = std::from_chars(b + x + 1, e, h);
  return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == e;
}

// Returns the reason for a refusal, or empty. A path that stat can't find passes, since the file
// is normally new; a missing folder therefore shows up only as a failed write.
std::string CheckTarget(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISREG(st.st_mode)) return {};
  return "--out " + path + " exists and is not a regular file";
}

}  // namespace

int RunPreviewCommand(int argc, char** argv) {
  Options o;
  std::string err;
  CLI::App app("", "tailor preview");
  cli::Configure(app);
  app.description(kDescription);
  app.add_option("--template", o.templ, "the template (shirts, pants) or front picture (T-shirts), PNG or JPEG")
      ->type_name("FILE")
      ->required();
  app.add_option("--kind", o.kind, "what the file dresses: shirt (torso and arms, the default), pants (torso and legs) "
                                   "or tshirt (the torso front)")
      ->type_name("shirt|pants|tshirt")
      ->check(cli::Check([](const std::string& s) { return s == "shirt" || s == "pants" || s == "tshirt"; },
                         "shirt, pants or tshirt"));
  app.add_option("--model", o.model, "the avatar, 0 to " + std::to_string(AvatarModels::kModelCount - 1) + " (0: the standard one)")
      ->type_name("N");
  app.add_option("--yaw", o.yaw, "turn of the avatar in degrees; 90 shows its left side")->type_name("DEG");
  app.add_option("--pitch", o.pitch, "camera height in degrees above the avatar's middle, -80 to 80")->type_name("DEG");
  app.add_flag("--dark", o.dark, "the dark look");
  app.add_option("--size", o.size, "picture size, 16x16 to 4096x4096 (default 1080x1200)")->type_name("WxH");
  app.add_option("--out", o.out, "the PNG file to write")->type_name("PNG")->required();
  switch (cli::Parse(app, argc, argv, err)) {
    case cli::Parsed::Help:
      std::cout << app.help();
      return kExitOk;
    case cli::Parsed::Error:
      // The returned code is ignored here because the hint about --help still has to be printed.
      Fail(err);
      std::cerr << "Run 'tailor preview --help' for the options.\n";
      return kExitBadInput;
    case cli::Parsed::Run:
      break;
  }
  if (o.templ.empty()) return Fail("--template needs a value");
  if (o.out.empty()) return Fail("--out needs a value");
  if (o.model < 0 || o.model >= AvatarModels::kModelCount)
    return Fail("--model needs 0 to " + std::to_string(AvatarModels::kModelCount - 1) + ", got " +
                std::to_string(o.model));
  if (!std::isfinite(o.yaw)) return Fail("--yaw needs a finite number of degrees");
  // The finite test is needed besides the range: NaN compares false with both limits and would
  // pass. Yaw has no range, as a full turn just repeats.
  if (!std::isfinite(o.pitch) || o.pitch < -80 || o.pitch > 80) return Fail("--pitch needs -80 to 80 degrees");
  int width = 0, height = 0;
  if (!ParseSize(o.size, width, height)) return Fail("--size needs WIDTHxHEIGHT, got '" + o.size + "'");
  if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide)
    return Fail("--size " + o.size + " is outside 16x16 to 4096x4096");
  // Checked before any drawing, so that an unusable target is reported at once.
  if (std::string why = CheckTarget(o.out); !why.empty()) return Fail(why);

  // The option's own check has let through only three words, so the last case is "shirt".
  const GarmentKind kind = o.kind == "pants" ? GarmentKind::PANTS : o.kind == "tshirt" ? GarmentKind::TSHIRT
                                                                                      : GarmentKind::SHIRT;
  // The header first: a wrong or huge file costs no more than its header.
  const ImageHeader info = ImageCodec::ProbeFile(o.templ);
  if (!info) return Fail("cannot read the template " + o.templ + ": " + info.error);
  // The decoder gets the same bounds the header was held to, so decoding can't go beyond them
  // either.
  ImageLimits limits;
  if (kind == GarmentKind::TSHIRT) {
    if (info.width > kMaxTShirtSide || info.height > kMaxTShirtSide)
      return Fail("the T-shirt picture is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                  ", larger than 2048 x 2048");
    limits.maxSide = kMaxTShirtSide;
    limits.maxPixels = int64_t{kMaxTShirtSide} * kMaxTShirtSide;
  } else {
    if (info.width != Extensions::kTemplateWidth || info.height != Extensions::kTemplateHeight)
      return Fail("the template is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                  ", not 585 x 559");
    // The width is the longer side of a template, 585 against 559, so it serves as the limit for
    // both; the pixel limit is 585 * 559 = 327015.
    limits.maxSide = Extensions::kTemplateWidth;
    limits.maxPixels = int64_t{Extensions::kTemplateWidth} * Extensions::kTemplateHeight;
  }
  DecodeResult decoded = ImageCodec::DecodeFile(o.templ, limits);
  // A file with a good header can still fail here, for example when its data is cut short.
  if (!decoded) return Fail("cannot read the template " + o.templ + ": " + decoded.error);
  TexturePtr garment = decoded.texture;
  if (kind == GarmentKind::TSHIRT) {
    bool ready = false;
    // DressAvatar expects a T-shirt already laid out as a template, so the front picture is
    // converted first.
    garment = Extensions::CreateSkinIntoTShirt(garment, ready);
  }

  AvatarStage stage;
  // The builder writes to `stage` through a reference, so the load has to be applied before the
  // calls below use its models and camera.
  SceneManager::Register("Scene_Preview", [&](Scene&) {
    const AvatarMaterials materials = AvatarModels::CreateMaterials();
    DressAvatar(materials, kind, garment);
    stage = AvatarStage::Build(materials, width, height);
  });
  SceneManager::LoadScene("Scene_Preview");
  SceneManager::ApplyPendingLoad();
  stage.SelectModel(o.model);
  stage.Turn(o.yaw);
  stage.SetPitch(o.pitch);
  stage.SetDark(o.dark);
  // Taken before UnloadAll, because the stage's models and camera belong to the scene; the picture
  // is held by its own pointer and outlasts it.
  TexturePtr picture = stage.Snapshot();
  SceneManager::UnloadAll();

  if (!ImageCodec::WritePngFile(*picture, o.out, &err)) {
    std::cerr << "tailor preview: cannot write " << o.out << ": " << err << "\n";
    return kExitWriteFailed;
  }
  std::cout << "wrote " << o.out << " (" << width << " x " << height << ")\n";
  return kExitOk;
}

}  // namespace tailor
