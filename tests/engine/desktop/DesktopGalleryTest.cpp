// Albums as folders: a saved picture is whole under its name or not there at all, an existing
// picture is never replaced, and every refusal says why and leaves the folders as they were.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// Every file under a folder, by path relative to it, with its bytes.
using Tree = std::map<std::string, std::string>;

// Bytes step by 7 and wrap at 256, so with seed 3 they run 3, 10, 17 and so on. A cut or shifted
// picture then differs from the expected one, and so do pictures with different seeds.
Bytes Picture(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}
// File contents as the trees hold them: short ones as they are, long ones by size and hash, so
// that a failure prints readably.
std::string Summary(const std::string& s) {
  if (s.size() <= 32) return s;
  uint64_t h = 1469598103934665603ull;
  // Reading each char as unsigned keeps bytes above 127 from being sign-extended into the 64-bit
  // hash, and the unsigned multiply wraps round by definition.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return std::to_string(s.size()) + " bytes #" + std::to_string(h);
}
std::string AsText(const Bytes& b) { return Summary({b.begin(), b.end()}); }

// A missing root gives an empty tree rather than an exception. Folders are entered with a trailing
// slash and empty text, so an empty album left behind by a failed save shows up as a difference
// too.
Tree ReadTree(const fs::path& root) {
  Tree t;
  std::error_code ec;
  if (!fs::exists(root, ec)) return t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) {
      t[rel + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    t[rel] = Summary(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return t;
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

bool LogHas(const std::string& fragment) {
  for (const auto& l : Log::Lines())
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::string LogText() {
  std::string s;
  for (const auto& l : Log::Lines()) s += l.text + "\n";
  return s;
}

// Runs `body` in a child process and returns its exit code (-1: it did not exit normally).
// Process-wide limits and identities set there stay there.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and stream flushes inherited from the parent, so buffered test
  // output is not printed twice. Only the low 8 bits of the result reach the parent, and a failed
  // EXPECT in the child would not count there, so the bodies report through small codes.
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives each test its own temporary folder with an empty Pictures folder in it, and galleries
// whose opened folders are recorded instead of shown.
class DesktopGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "gallery-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and tmpl holds the real
    // folder name only afterwards. The new folder is open to its owner alone until the rights
    // below are added.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Reachable by an unprivileged user, for the permission cases.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    pictures_ = dir_ / "Pictures";
    fs::create_directory(pictures_);
    Log::Clear();
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are put back before the delete, because an ordinary user cannot remove entries
    // from a folder without write permission.
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // The first callback supplies the root folder and the create flag from copies; the second
  // records the path in opened_ and reports success without opening anything. It captures this, so
  // the gallery must not outlive the test object.
  DesktopGallery Make(fs::path root, bool create = false) {
    return DesktopGallery([root, create] { return DesktopGallery::Folder{root.string(), create}; },
                          [this](const std::string& path) {
                            opened_.push_back(path);
                            return true;
                          });
  }
  fs::path dir_, pictures_;
  std::vector<std::string> opened_;
};

TEST_F(DesktopGalleryTest, ASaveLandsWholeUnderTheNextFreeNameAndKeepsEveryOtherFile) {
  // When the wanted name is taken, the number before the last extension counts up until a name is
  // free: with 42, 43 and 45 present, Skin42.png becomes Skin44.png. A name without a number gets
  // 1, so a.b.png becomes a.b1.png, and the width of 07 is kept in 08. A free name is used as it
  // is, even if the next number is taken.
  const struct {
    std::vector<std::string> existing;
    std::string name, saved;
  } cases[] = {
      {{}, "Skin42.png", "Skin42.png"},
      {{"Skin42.png"}, "Skin42.png", "Skin43.png"},
      {{"Skin42.png", "Skin43.png", "Skin45.png"}, "Skin42.png", "Skin44.png"},
      {{"Skin43.png"}, "Skin42.png", "Skin42.png"},
      {{"tShirt9.PNG"}, "tShirt9.PNG", "tShirt10.PNG"},
      {{"Skin07.png"}, "Skin07.png", "Skin08.png"},
      {{"photo.png"}, "photo.png", "photo1.png"},
      {{"notes"}, "notes", "notes1"},
      {{"a.b.png"}, "a.b.png", "a.b1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " -> " + c.saved);
    fs::remove_all(pictures_);
    fs::create_directory(pictures_);
    const fs::path album = pictures_ / "My Skins from Roblox";
    Tree want;
    for (const auto& e : c.existing) {
      WriteFile(album / e, "old " + e);
      want["My Skins from Roblox/" + e] = "old " + e;
    }
    DesktopGallery gallery = Make(pictures_);
    const Bytes png = Picture(100000, 3);
    EXPECT_EQ(gallery.SaveImageToGallery(png, "My Skins from Roblox", c.name), GalleryPermission::Granted)
        << LogText();
    // The whole tree is compared, so a leftover temporary file or a changed old picture fails the
    // test just as a wrong name does.
    want["My Skins from Roblox/"] = "";
    want["My Skins from Roblox/" + c.saved] = AsText(png);
    EXPECT_EQ(ReadTree(pictures_), want);
    EXPECT_EQ(fs::status(album / c.saved).permissions() & fs::perms::others_read, fs::perms::others_read);
  }
}

TEST_F(DesktopGalleryTest, SavesThatDrawTheSameNameEachKeepTheirPicture) {
  DesktopGallery gallery = Make(pictures_);
  Tree want{{"My T-Shirt from Roblox/", ""}};
  // The number grows a digit where needed: the three saves land as tShirt99, tShirt100 and
  // tShirt101. Size and seed change with i, so a picture that overwrote another would be noticed.
  for (int i = 0; i < 3; ++i) {
    const Bytes png = Picture(5000 + i, static_cast<uint8_t>(i));
    ASSERT_EQ(gallery.SaveImageToGallery(png, "My T-Shirt from Roblox", "tShirt99.PNG"), GalleryPermission::Granted);
    want["My T-Shirt from Roblox/tShirt" + std::to_string(99 + i) + ".PNG"] = AsText(png);
  }
  EXPECT_EQ(ReadTree(pictures_), want);
}

TEST_F(DesktopGalleryTest, ARefusedSaveIsDeniedWithItsReasonAndWritesNothing) {
  const struct {
    const char* what;
    // Null when the fresh, empty Pictures folder is already the right start. The loop tests for
    // that first, since calling an empty std::function throws.
    std::function<void(const fs::path& dir)> setup;
    std::string root;  // the gallery folder, under the test folder
    std::string album, name;
    size_t bytes;
    const char* reason;
  } cases[] = {
      {"missing Pictures folder", [](const fs::path& d) { fs::remove_all(d / "Pictures"); }, "Pictures",
       "My Skins from Roblox", "Skin1.png", 100, "is not an existing folder"},
      {"Pictures is a file", [](const fs::path& d) {
         fs::remove_all(d / "Pictures");
         WriteFile(d / "Pictures", "x");
       },
       "Pictures", "My Skins from Roblox", "Skin1.png", 100, "is not an existing folder"},
      {"album is a file", [](const fs::path& d) { WriteFile(d / "Pictures/Album", "x"); }, "Pictures", "Album",
       "Skin1.png", 100, "cannot open the album folder"},
      {"album climbs out", nullptr, "Pictures", "..", "Skin1.png", 100, "not a plain folder name"},
      {"album is a path", nullptr, "Pictures", "../escape", "Skin1.png", 100, "not a plain folder name"},
      {"album is the folder itself", nullptr, "Pictures", ".", "Skin1.png", 100, "not a plain folder name"},
      {"album without a name", nullptr, "Pictures", "", "Skin1.png", 100, "not a plain folder name"},
      {"album with a line break", nullptr, "Pictures", "a\nb", "Skin1.png", 100, "not a plain folder name"},
      {"album name too long", nullptr, "Pictures", std::string(256, 'a'), "Skin1.png", 100, "not a plain folder name"},
      {"file name is a path", nullptr, "Pictures", "Album", "../../Skin1.png", 100, "not a plain name"},
      {"file name is ..", nullptr, "Pictures", "Album", "..", 100, "not a plain name"},
      {"empty picture", nullptr, "Pictures", "Album", "Skin1.png", 0, "the picture is empty"},
      {"over the size budget", nullptr, "Pictures", "Album", "Skin1.png", DesktopGallery::kMaxPictureBytes + 1,
       "more than the 67108864"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "Pictures");
    fs::create_directory(dir_ / "Pictures");
    if (c.setup) c.setup(dir_);
    // Taken after the setup, so what was changed there counts as the starting state. It covers
    // dir_ and not just Pictures: the album ../escape would land beside Pictures, and so would
    // ../../Skin1.png counted from inside Album.
    const Tree before = ReadTree(dir_);
    Log::Clear();
    DesktopGallery gallery = Make(dir_ / c.root);
    const Bytes png(c.bytes, 1);
    EXPECT_EQ(gallery.SaveImageToGallery(png, c.album, c.name), GalleryPermission::Denied);
    EXPECT_TRUE(LogHas(c.reason)) << LogText();
    EXPECT_EQ(ReadTree(dir_), before);
  }
}

TEST(NoGallery, WithNoGalleryInstalledASaveIsDeniedAndSaysWhy) {
  Gallery::SetInstance(nullptr);
  Log::Clear();
  const Bytes png(10, 1);
  EXPECT_EQ(Gallery::Instance().SaveImageToGallery(png, "Album", "Skin1.png"), GalleryPermission::Denied);
  EXPECT_FALSE(Gallery::Instance().CanOpenSettings());
  EXPECT_TRUE(LogHas("no gallery is installed")) << LogText();
  EXPECT_STREQ(ToString(GalleryPermission::Granted), "Granted");
  EXPECT_STREQ(ToString(GalleryPermission::Denied), "Denied");
}

// Root may write anywhere, so the unwritable folders are tried as an unprivileged user.
TEST_F(DesktopGalleryTest, AFolderThatCannotBeWrittenIsDeniedAndKeepsItsFiles) {
  const struct {
    const char* what;
    bool albumExists;
  } cases[] = {{"read-only album", true}, {"read-only Pictures folder, album not made yet", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(pictures_);
    fs::create_directory(pictures_);
    if (c.albumExists) WriteFile(pictures_ / "Album" / "Skin3.png", "old");
    const fs::path locked = c.albumExists ? pictures_ / "Album" : pictures_;
    // Read and search without write, so the child can still look into the folder and the failure
    // comes from creating an entry in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const Tree before = ReadTree(pictures_);
    const int code = InChild([&] {
      // The user id is changed last, because after giving up root the process could no longer
      // change its groups. When the test does not run as root, the condition stops at the first
      // check and the current user is kept. The child cannot take root back, so the parent must
      // not do this itself.
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                               ::setresuid(65534, 65534, 65534) != 0))
        return 77;
      Log::Clear();
      DesktopGallery gallery = Make(pictures_);
      const Bytes png = Picture(1000, 1);
      if (gallery.SaveImageToGallery(png, "Album", "Skin3.png") != GalleryPermission::Denied) return 1;
      return LogHas("Permission denied") ? 0 : 2;
    });
    if (code == 77) GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(code, 0) << "1: not denied, 2: no reason logged";
    EXPECT_EQ(ReadTree(pictures_), before);
  }
}

// A write that fails halfway (a full disk; here a file size limit) leaves no partial picture,
// no temporary file and no new album, and the old pictures as they were.
TEST_F(DesktopGalleryTest, AWriteThatFailsHalfwayLeavesTheFoldersAsTheyWere) {
  for (const bool albumExists : {true, false}) {
    SCOPED_TRACE(albumExists ? "album with a picture" : "album not made yet");
    fs::remove_all(pictures_);
    fs::create_directory(pictures_);
    if (albumExists) WriteFile(pictures_ / "Album" / "Skin8.png", "old picture");
    const Tree before = ReadTree(pictures_);
    const int code = InChild([&] {
      // By default this signal kills a process that writes past its file size limit. When it is
      // ignored, the write fails with EFBIG instead, whose text is the "File too large" looked for
      // below.
      std::signal(SIGXFSZ, SIG_IGN);
      // The picture has 64 * 1024 = 65536 bytes, so the first 4096 can be written and the rest
      // cannot, which puts the failure in the middle of the file.
      const rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
      Log::Clear();
      DesktopGallery gallery = Make(pictures_);
      const Bytes png = Picture(64 * 1024, 2);
      if (gallery.SaveImageToGallery(png, "Album", "Skin8.png") != GalleryPermission::Denied) return 1;
      return LogHas("writing the picture failed: File too large") ? 0 : 2;
    });
    ASSERT_NE(code, 77) << "cannot limit the file size";
    EXPECT_EQ(code, 0) << "1: not denied, 2: no reason logged";
    // With no album at the start the expected tree is empty, so a folder made for the failed save
    // would show up as Album/.
    EXPECT_EQ(ReadTree(pictures_), before);
  }
}

// A save killed halfway leaves its hidden temporary file; the next save into that album removes
// it once nothing has written to it for a while. Everything else stays: a temporary file written
// just now (another copy of the app saving), names not of that pattern, links, folders, and the
// other albums.
TEST_F(DesktopGalleryTest, ASaveRemovesTheTemporaryFilesOfSavesThatNeverEnded) {
  const fs::path album = pictures_ / "Album";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  enum class Kind { File, Link, Folder };
  // Only a plain file directly in the saved album, named .saving- plus six letters or digits and a
  // day old, is expected to go. The near misses break one of these rules: Ab12C has five
  // characters, notes.txt has nine, and one name lacks the leading dot.
  const struct {
    fs::path path;
    Kind kind;
    bool stale;  // not written to for a day
    bool removed;
  } cases[] = {
      {album / ".saving-Ab12Cd", Kind::File, true, true},
      {album / ".saving-zzzzzz", Kind::File, true, true},
      {album / ".saving-Xy34Zw", Kind::File, false, false},
      {album / ".saving-notes.txt", Kind::File, true, false},
      {album / ".saving-Ab12C", Kind::File, true, false},
      {album / "saving-Ab12Cd", Kind::File, true, false},
      {album / ".saving-Qq11Rr", Kind::Link, true, false},
      {album / ".saving-Dd22Ee", Kind::Folder, true, false},
      {pictures_ / "Other" / ".saving-Ab12Cd", Kind::File, true, false},
  };
  WriteFile(dir_ / "outside.txt", "outside");
  for (const auto& c : cases) {
    fs::create_directories(c.path.parent_path());
    if (c.kind == Kind::File) WriteFile(c.path, "half a picture");
    if (c.kind == Kind::Link) fs::create_symlink(dir_ / "outside.txt", c.path);
    if (c.kind == Kind::Folder) fs::create_directory(c.path);
    // The time is set after the writing, which would make the file fresh again. Links are left out
    // because last_write_time follows them and would age outside.txt instead.
    if (c.stale && c.kind != Kind::Link) fs::last_write_time(c.path, old);
  }
  DesktopGallery gallery = Make(pictures_);
  ASSERT_EQ(gallery.SaveImageToGallery(Picture(100, 3), "Album", "Skin1.png"), GalleryPermission::Granted);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.removed) << c.path;
  EXPECT_EQ(ReadTree(album)["Skin1.png"], AsText(Picture(100, 3)));
  EXPECT_TRUE(LogHas("removed the unfinished save")) << LogText();
}

TEST_F(DesktopGalleryTest, SettingsShowTheAlbumFolderOrNothingWhenThereIsNoFolder) {
  {
    DesktopGallery gallery = Make(dir_ / "missing");
    EXPECT_FALSE(gallery.CanOpenSettings());
    gallery.OpenSettings();
    EXPECT_TRUE(opened_.empty());
  }
  DesktopGallery gallery = Make(pictures_);
  ASSERT_TRUE(gallery.CanOpenSettings());
  gallery.OpenSettings();
  ASSERT_EQ(opened_.size(), 1u);
  // Before a save the root folder is opened; after one, the same gallery object opens the album it
  // saved into.
  EXPECT_EQ(opened_.back(), pictures_.string());
  const Bytes png = Picture(10, 1);
  ASSERT_EQ(gallery.SaveImageToGallery(png, "My Skins from Roblox", "Skin1.png"), GalleryPermission::Granted);
  gallery.OpenSettings();
  EXPECT_EQ(opened_.back(), (pictures_ / "My Skins from Roblox").string());
}

TEST(GalleryFolderLink, AFolderOpensAsAFileLinkWithOnlyPlainPathBytesLeftAsTheyAre) {
  // Letters, digits, slash and - . _ ~ stay; other bytes become % and two hex digits. This goes
  // byte by byte over UTF-8, so Ü, the bytes C3 9C, turns into %C3%9C, and a space into %20. A
  // path that does not start with a slash is refused.
  const struct {
    std::string path;
    std::optional<std::string> url;  // none: refused
  } cases[] = {
      {"/home/u/Pictures/My Skins from Roblox", "file:///home/u/Pictures/My%20Skins%20from%20Roblox"},
      {"/tmp/Ünïcode/a~b_c-d.e", "file:///tmp/%C3%9Cn%C3%AFcode/a~b_c-d.e"},
      {"/x/--help;$(rm -rf)\n&?#%", "file:///x/--help%3B%24%28rm%20-rf%29%0A%26%3F%23%25"},
      {"relative/Pictures", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    UrlOpener::Reset();
    EXPECT_EQ(UrlOpener::OpenFolder(c.path), c.url.has_value());
    EXPECT_EQ(UrlOpener::LastOpened(), c.url.value_or(""));
  }
}

// Where the albums live: the command line's folder, the data folder's own, or the user's
// Pictures folder as the XDG user folders name it.
class GalleryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* v = std::getenv(name);
      // No value means the variable was not set, which differs from set to empty; TearDown needs
      // this to choose between setenv and unsetenv.
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::string tmpl = (fs::temp_directory_path() / "gallery-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_PICTURES_DIR");
    AppPaths::SetDataDir("");
    AppPaths::SetGalleryDir("");
  }
  void TearDown() override {
    for (const auto& [name, v] : saved_)
      if (v)
        ::setenv(name.c_str(), v->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    AppPaths::SetDataDir("");
    AppPaths::SetGalleryDir("");
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  std::map<std::string, std::optional<std::string>> saved_;
  std::string home_;
};

TEST_F(GalleryFolderTest, ThePicturesFolderIsTheOneTheUserFoldersFileNames) {
  // A line counts only if it has a closed quoted value that is absolute or starts with $HOME as a
  // whole name, which $HOMEWORK is not; otherwise ~/Pictures stands. In the last case 70 * 1024 =
  // 71680 filler bytes form a comment line before a valid one, so it is the size alone that keeps
  // the file from being used.
  const struct {
    const char* what;
    std::optional<std::string> file;  // ~/.config/user-dirs.dirs
    std::string want;                 // "~" stands for the home folder
  } cases[] = {
      {"no file", std::nullopt, "~/Pictures"},
      {"home-relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
      {"absolute, blanks around", "  XDG_PICTURES_DIR = \"/srv/pics\"", "/srv/pics"},
      {"commented out", "# XDG_PICTURES_DIR=\"/commented\"\n", "~/Pictures"},
      {"relative is not used", "XDG_PICTURES_DIR=\"pics\"\n", "~/Pictures"},
      {"another variable is not $HOME", "XDG_PICTURES_DIR=\"$HOMEWORK/pics\"\n", "~/Pictures"},
      {"unclosed quote", "XDG_PICTURES_DIR=\"/srv/pics\n", "~/Pictures"},
      {"the last line wins", "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"$HOME/second\"\n", "~/second"},
      {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "~/My \"Pics\""},
      {"too large to be the file", std::string(70 * 1024, '#') + "\nXDG_PICTURES_DIR=\"/big\"\n", "~/Pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(fs::path(home_) / ".config");
    if (c.file) WriteFile(fs::path(home_) / ".config" / "user-dirs.dirs", *c.file);
    const std::string want = c.want[0] == '~' ? home_ + c.want.substr(1) : c.want;
    EXPECT_EQ(AppPaths::GalleryDir(), want);
    EXPECT_FALSE(AppPaths::GalleryDirIsOwn());
  }
}

TEST_F(GalleryFolderTest, TheCommandLineFoldersComeFirst) {
  WriteFile(fs::path(home_) / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/from/file\"\n");
  ::setenv("XDG_CONFIG_HOME", (home_ + "/cfg").c_str(), 1);
  // Each step adds a stronger source while the weaker ones stay set, so the results prove the
  // order: the user folders file, then XDG_PICTURES_DIR, then the data folder's gallery, then the
  // chosen folder.
  EXPECT_EQ(AppPaths::GalleryDir(), "/from/file");
  ::setenv("XDG_PICTURES_DIR", "/from/env", 1);
  EXPECT_EQ(AppPaths::GalleryDir(), "/from/env");
  AppPaths::SetDataDir("/data");
  EXPECT_EQ(AppPaths::GalleryDir(), "/data/gallery");
  // Own means the folder inside the data folder; one picked with SetGalleryDir is not own, even
  // while the data folder is still set.
  EXPECT_TRUE(AppPaths::GalleryDirIsOwn());
  AppPaths::SetGalleryDir("/chosen");
  EXPECT_EQ(AppPaths::GalleryDir(), "/chosen");
  EXPECT_FALSE(AppPaths::GalleryDirIsOwn());
}

}  // namespace
}  // namespace tailor
