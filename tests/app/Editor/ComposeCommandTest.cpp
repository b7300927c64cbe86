/*
 * Runs the compose command in-process on PNG files written to a scratch folder, then checks its
 * exit code, its messages and the file it leaves. The fixture keeps each input both as a texture
 * in memory and as a file, so the expected picture can be computed directly with
 * Extensions::CreateTexture and compared pixel for pixel with the decoded output. Exit code 0
 * stands for success or help, 2 for refused input and 1 for an output that could not be written.
 * Each run overwrites the captured error text, so a test has to look at it before running again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Scripts/Editor/ComposeCommand.h"
#include "Scripts/Common/Extensions.h"
#include "engine/io/ImageCodec.h"
#include "support/PngBytes.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

// Blue is tag * 20 over the whole image, so inputs with different tags differ everywhere and a
// swapped slot shows up. Red and green vary with position, wrapping at 256, which exposes shifts
// and flips. Alpha runs from 200 to 255.
TexturePtr Pattern(int w, int h, int tag) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(x * 3 + tag), static_cast<uint8_t>(y * 5 + tag * 7),
                           static_cast<uint8_t>(tag * 20), static_cast<uint8_t>(200 + (x + y) % 56)});
  return t;
}

// A mask with uncovered, half-covered and covered areas.
TexturePtr Mask() {
  auto t = Texture::Create(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      // Diagonal bands of 16-pixel blocks: block (0,0) gives 0, (1,0) gives 1, (1,1) gives 2 and
      // (2,1) gives 0 again, so all three colours occur across the whole mask.
      const int k = (x / 16 + y / 16) % 3;
      t->SetPixel32(x, y, k == 0 ? Color32{0, 255, 0, 255} : k == 1 ? Color32{0, 0, 255, 255} : Color32{9, 9, 9, 255});
    }
  return t;
}

class ComposeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test name keeps tests from seeing each other's files, and clearing it first
    // removes what an earlier run left, so a file found at the output path was written by this
    // test.
    dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "compose" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < 10; ++i) {
      // Slot 6 is twice as wide as the others, 256 x 128 against 128 x 128; the command refuses a
      // single-width image there.
      slotTex.push_back(Pattern(i == 6 ? 256 : 128, 128, i));
      slots.push_back(Write("slot" + std::to_string(i) + ".png", *slotTex.back()));
    }
    maskTex = Mask();
    mask = Write("mask.png", *maskTex);
    bgTex = Pattern(585, 559, 11);
    background = Write("background.png", *bgTex);
    out = (dir / "out.png").string();
  }

  std::string Write(const std::string& name, const Texture& t) {
    const std::string path = (dir / name).string();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function returning a string.
    EXPECT_TRUE(ImageCodec::WritePngFile(t, path));
    return path;
  }

  static std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    // An empty part in the middle leaves two commas in a row, which is how the empty slot name
    // case reaches the command.
    for (const auto& p : parts) s += (s.empty() ? "" : ",") + p;
    return s;
  }

  // Takes the arguments by value because argv needs writable char pointers; they point into this
  // copy, which outlives the call. No program name is put in front, so the first element is
  // already an option.
  int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const int rc = RunComposeCommand(static_cast<int>(argv.size()), argv.data());
    err = ::testing::internal::GetCapturedStderr();
    return rc;
  }

  // Order matters to the callers: the slot list sits at index 1 and the output path comes last,
  // where tests overwrite them through args[1] and args.back().
  std::vector<std::string> ShirtArgs() const {
    return {"--slots", Join(slots), "--mask", mask, "--background", background, "--out", out};
  }

  fs::path dir;
  // Parallel to slots: slots[i] is the file written from slotTex[i].
  std::vector<TexturePtr> slotTex;
  std::vector<std::string> slots;
  TexturePtr maskTex, bgTex;
  std::string mask, background, out, err;
};

TEST_F(ComposeCommandTest, WritesTheSameTemplateAsTheComposition) {
  struct Case {
    std::vector<std::string> extra;
    bool tshirt, exportMode, withMask;
  };
  const Case cases[] = {
      {{}, false, false, true},
      {{"--export"}, false, true, true},
      {{"--tshirt"}, true, false, false},
      {{"--tshirt", "--export"}, true, true, false},
  };
  for (const Case& c : cases) {
    // A T-shirt takes the first six slots and no mask, a shirt all ten and a mask.
    std::vector<std::string> used(slots.begin(), slots.begin() + (c.tshirt ? 6 : 10));
    std::vector<std::string> args = {"--slots", Join(used), "--background", background, "--out", out};
    if (c.withMask) args.insert(args.end(), {"--mask", mask});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_EQ(Run(args), 0) << err;
    DecodeResult r = ImageCodec::DecodeFile(out);
    ASSERT_TRUE(r) << r.error;
    std::vector<TexturePtr> usedTex(slotTex.begin(), slotTex.begin() + (c.tshirt ? 6 : 10));
    // Built from the textures in memory, not from the files, so the comparison also covers reading
    // the inputs and writing the result. PNG is lossless, so exact equality can be asked for.
    auto want = Extensions::CreateTexture(usedTex, c.withMask ? maskTex : nullptr, bgTex, c.tshirt, c.exportMode);
    EXPECT_EQ(r.texture->GetPixels32(), want->GetPixels32()) << (c.tshirt ? "T-shirt" : "shirt")
                                                             << (c.exportMode ? " export" : " preview");
  }
  // The two modes differ on half-covered pixels only.
  ASSERT_EQ(Run(ShirtArgs()), 0);
  // Decoded before the next run, because both runs write to the same path.
  auto preview = ImageCodec::DecodeFile(out).texture;
  auto args = ShirtArgs();
  args.push_back("--export");
  ASSERT_EQ(Run(args), 0);
  auto exported = ImageCodec::DecodeFile(out).texture;
  EXPECT_NE(preview->GetPixels32(), exported->GetPixels32());
}

TEST_F(ComposeCommandTest, BothSpellingsOfEveryOptionAndHelp) {
  const std::string list = Join(slots);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"spaced", {"--slots", list, "--mask", mask, "--background", background, "--out", out, "--export"}},
      {"equals", {"--slots=" + list, "--mask=" + mask, "--background=" + background, "--out=" + out, "--export"}},
      {"mixed, any order", {"--export", "--out=" + out, "--background", background, "--mask=" + mask, "--slots", list}},
  };
  // The last argument is true because each case below passes --export.
  const auto want = Extensions::CreateTexture(slotTex, maskTex, bgTex, false, true)->GetPixels32();
  for (const Case& c : cases) {
    // Without this, the picture from the previous case could satisfy the checks when a run writes
    // nothing.
    fs::remove(out);
    ASSERT_EQ(Run(c.args), 0) << c.name << ": " << err;
    DecodeResult r = ImageCodec::DecodeFile(out);
    ASSERT_TRUE(r) << c.name << ": " << r.error;
    EXPECT_EQ(r.texture->GetPixels32(), want) << c.name;
  }
  fs::remove(out);
  for (const char* help : {"--help", "-h"}) {
    ::testing::internal::CaptureStdout();
    // Run captures only stderr, so the stdout capture opened around it stays separate: help has to
    // go to stdout and leave err empty.
    EXPECT_EQ(Run({help}), 0) << help;
    const std::string shown = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("Usage: tailor compose [OPTIONS]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("--slots S0,S1,...,S9"), std::string::npos) << shown;
    EXPECT_EQ(err, "") << help;
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ComposeCommandTest, BadInputExitsWithTwoAndWritesNothing) {
  // The name ends in .png but the content is HTML, so the refusal has to come from the bytes and
  // not from the extension.
  const std::string garbage = (dir / "garbage.png").string();
  std::ofstream(garbage) << "<html>not found</html>";
  const std::string small = Write("small.png", *Pattern(64, 64, 1));
  // Each template is one pixel short in one direction only, so a check of just the width or just
  // the height would let one of them through.
  const std::string narrowTemplate = Write("narrow.png", *Pattern(584, 559, 1));
  const std::string shortTemplate = Write("short.png", *Pattern(585, 558, 1));
  // Headers naming sizes far past the template's, with no pixels behind them: refused by the
  // header, not by decoding.
  auto headerOnly = [&](const std::string& name, uint32_t w, uint32_t h) {
    const std::string path = (dir / name).string();
    const std::vector<uint8_t> bytes = pngtest::HeaderOnly(w, h);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  const std::string hugeSlot = headerOnly("huge-slot.png", 4096, 4096);
  const std::string hugeTemplate = headerOnly("huge-template.png", 8192, 8192);
  // Puts one file into slot i and leaves the other nine valid, so the message can only be about
  // that slot.
  auto withSlot = [&](int i, const std::string& path) {
    auto s = slots;
    s[static_cast<size_t>(i)] = path;
    return std::vector<std::string>{"--slots", Join(s), "--mask", mask, "--background", background, "--out", out};
  };
  // Overwrites the value that follows the option in the shirt arguments; an option not in the list
  // leaves them unchanged.
  auto replace = [&](const std::string& option, const std::string& value) {
    auto a = ShirtArgs();
    for (size_t i = 0; i + 1 < a.size(); ++i)
      if (a[i] == option) a[i + 1] = value;
    return a;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // part of the message
  };
  // Most cases break one thing in an otherwise valid call. Where two complaints are possible, the
  // expected text settles which wins: a trailing --mask after a complete --mask pair is reported
  // as lacking its value, not as a repeat.
  const std::vector<Case> cases = {
      {"slot too small", withSlot(2, small), "face image 2 is 64 x 64"},
      {"slot 6 single width", withSlot(6, slots[0]), "face image 6"},
      {"missing slot file", withSlot(4, (dir / "nope.png").string()), "slot 4"},
      {"slot not an image", withSlot(0, garbage), "not a PNG or JPEG"},
      {"slot header 4096 x 4096", withSlot(1, hugeSlot), "face image 1 is 4096 x 4096, not 128 x 128"},
      {"background header 8192 x 8192", replace("--background", hugeTemplate),
       "background is 8192 x 8192, not 585 x 559"},
      {"mask header 8192 x 8192", replace("--mask", hugeTemplate), "mask is 8192 x 8192, not 585 x 559"},
      {"mask 584 wide", replace("--mask", narrowTemplate), "mask is 584 x 559"},
      {"background 558 high", replace("--background", shortTemplate), "background is 585 x 558"},
      {"missing background", replace("--background", (dir / "none.png").string()), "background"},
      {"mask not an image", replace("--mask", garbage), "cannot read mask"},
      {"nine slots", {"--slots", Join({slots.begin(), slots.end() - 1}), "--background", background, "--out", out},
       "9 slot files given, 10 needed"},
      {"ten slots for a T-shirt", {"--tshirt", "--slots", Join(slots), "--background", background, "--out", out},
       "6 needed"},
      {"empty slot name", withSlot(3, ""), "slot 3"},
      {"no background option", {"--slots", Join(slots), "--out", out}, "--background"},
      {"no out option", {"--slots", Join(slots), "--background", background}, "--out"},
      {"no slots option", {"--background", background, "--out", out}, "--slots"},
      {"unknown option", [&] { auto a = ShirtArgs(); a.push_back("--fast"); return a; }(), "--fast"},
      {"value missing at the end", [&] { auto a = ShirtArgs(); a.push_back("--mask"); return a; }(), "--mask needs a value"},
      {"flag with a value", [&] { auto a = ShirtArgs(); a.push_back("--export=yes"); return a; }(), "--export takes no value"},
      {"stray word", [&] { auto a = ShirtArgs(); a.push_back("shirt"); return a; }(), "not expected: shirt"},
      {"option given twice", [&] { auto a = ShirtArgs(); a.insert(a.end(), {"--out", out}); return a; }(), "--out"},
      {"empty mask name", replace("--mask", ""), "--mask needs a value"},
      {"empty out name", replace("--out", ""), "--out needs a value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.name;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    // Nothing in this test succeeds, so the output path stays absent from the first case to the
    // last.
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

TEST_F(ComposeCommandTest, AnOutputThatIsNoRegularFileIsRefused) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  // Reaches the pipe through a link, so the command has to judge what the link points to rather
  // than the link itself.
  const fs::path linkToFifo = dir / "link-to-pipe";
  fs::create_symlink(fifo, linkToFifo);
  struct Case {
    fs::path target;
    fs::file_type type;  // what it must still be afterwards
  };
  const Case cases[] = {{fifo, fs::file_type::fifo}, {folder, fs::file_type::directory}, {linkToFifo, fs::file_type::fifo}};
  for (const Case& c : cases) {
    auto args = ShirtArgs();
    args.back() = c.target.string();
    // Nobody reads from the pipe, and an ordinary open for writing would wait for a reader, so the
    // refusal has to come before the output is opened.
    EXPECT_EQ(Run(args), 2) << c.target;
    EXPECT_NE(err.find(c.target.string() + " exists and is not a regular file"), std::string::npos) << err;
    // fs::status follows links, so the link case reports the type of the pipe behind it; that the
    // link itself survived is checked after the loop.
    EXPECT_EQ(fs::status(c.target).type(), c.type) << c.target;
  }
  EXPECT_TRUE(fs::is_symlink(linkToFifo));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ComposeCommandTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  // The output's folder does not exist: exit 1, nothing created.
  auto args = ShirtArgs();
  const std::string missingDir = (dir / "no-such-dir" / "out.png").string();
  args.back() = missingDir;
  EXPECT_EQ(Run(args), 1);
  EXPECT_NE(err.find("cannot write"), std::string::npos);
  // The command must not create missing parent folders for the output.
  EXPECT_FALSE(fs::exists(dir / "no-such-dir"));

  // A bad input never touches an existing output file.
  std::ofstream(out) << "previous";
  auto bad = ShirtArgs();
  // Drops the last slot, leaving nine where a shirt needs ten.
  bad[1] = Join({slots.begin(), slots.end() - 1});
  EXPECT_EQ(Run(bad), 2);
  std::ifstream in(out);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "previous");
  // A good run replaces it whole and leaves only the expected files behind.
  ASSERT_EQ(Run(ShirtArgs()), 0) << err;
  EXPECT_TRUE(ImageCodec::DecodeFile(out));
  // Looks for names that go on after .png, such as out.png.tmp. The whole path is searched, so the
  // output folder's own path must not contain that text either.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().string().find(".png."), std::string::npos) << "temporary left: " << e.path();
}

}  // namespace
}  // namespace tailor
