/*
 * Saves pictures into album folders on disk and lets the user pick one from the gallery folder. A
 * save checks its input, writes the bytes to a temporary file in the album and then moves that
 * file to the first free name, so a reader never finds half a picture under the final name.
 * Reading goes from the permission check or request to a picker window, whose answer clears the
 * running pick, keeps the decoded picture for the next load and calls the caller back. The folder
 * source is asked anew by each operation that needs the folder, so a changed folder counts from
 * the next call on.
 */
#include "engine/desktop/DesktopGallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/AppPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopPicker.h"
#include "engine/desktop/PictureFiles.h"
#include "engine/platform/FrameQueue.h"

namespace tailor {

namespace {

constexpr size_t kMaxNameBytes = 255;  // NAME_MAX of the usual file systems

// A name as it may go to the log.
std::string Quoted(const std::string& s) { return "\"" + Log::Printable(s) + "\""; }
std::string ErrnoText(int e) { return std::strerror(e); }

// stat follows links, so a link to a folder counts as a folder.
bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes all of `bytes`, retrying short writes; false with errno set on a failure.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of zero bytes sets no errno; EIO gives the caller a reason and keeps the loop from
    // spinning.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves `from` to `to` inside the folder `dir` unless `to` exists. Returns 0, or the errno
// (EEXIST: the name is taken).
int MoveIfFree(int dir, const char* from, const char* to) {
  // The check for a taken name and the move are one step in the kernel, so two savers that want
  // the same name cannot replace each other's picture.
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without no-replace renames: a hard link is just as exclusive.
  if (::linkat(dir, from, dir, to, 0) != 0) return errno;
  ::unlinkat(dir, from, 0);
  return 0;
}

constexpr char kTempPrefix[] = ".saving-";
// sizeof counts the closing zero byte, hence the minus one: 8 characters.
constexpr size_t kTempPrefixLength = sizeof kTempPrefix - 1;

// A temporary file's name as this gallery makes them: the prefix and mkstemp's six letters.
bool IsTempName(const char* name) {
  // For example ".saving-aB3x9Z" matches, while ".saving-notes" does not, since only five letters
  // follow the prefix. The strict test keeps the cleanup away from a user's own hidden files.
  if (std::strncmp(name, kTempPrefix, kTempPrefixLength) != 0) return false;
  const char* rest = name + kTempPrefixLength;
  if (std::strlen(rest) != 6) return false;
  for (const char* c = rest; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// Removes the temporary files of saves that never ended (the app was killed halfway) from the
// album open at `dir`. A file written to within the last minutes may belong to a save running
// now in another copy of the app, and stays.
void RemoveStaleTemporaries(int dir, const std::string& albumPath) {
  // fdopendir takes over the descriptor it gets and closedir closes it, so the listing works on a
  // duplicate and the caller's `dir` stays open.
  const int listed = ::dup(dir);
  if (listed < 0) return;
  DIR* d = ::fdopendir(listed);
  if (!d) {
    ::close(listed);
    return;
  }
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    if (!IsTempName(e->d_name)) continue;
    struct stat st {};
    // The entry itself is examined, not what a link points to; links, folders and other special
    // files are left alone.
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < DesktopGallery::kStaleTempSeconds) continue;
    if (::unlinkat(dir, e->d_name, 0) == 0)
      Log::Info("Gallery: removed the unfinished save " + Quoted(albumPath + "/" + e->d_name));
  }
  ::closedir(d);
}

}  // namespace

// Either function may be empty: without a folder source saves and picks are refused, without an
// opener the settings cannot be opened.
DesktopGallery::DesktopGallery(FolderSource folder, FolderOpener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {}

// The limit counts bytes, not letters: 255 pass, 256 do not. Refusing the slash and the two dot
// names keeps the joined path directly inside its parent folder.
bool DesktopGallery::IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
  // Read as unsigned, the bytes of UTF-8 letters are 0x80 and above and pass; as signed values
  // they would be negative and fall under the control character test.
  for (unsigned char c : name)
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Attempt 0 is the name itself; later ones count up a number at the end of the stem or append one.
// With attempt 1 "IMG_007.png" gives "IMG_008.png" and "a99.png" gives "a100.png"; with attempt 2
// "photo.png" gives "photo2.png".
std::string DesktopGallery::CandidateName(const std::string& fileName, int attempt) {
  if (attempt <= 0) return fileName;
  const size_t dot = fileName.rfind('.');
  // A dot at the very start marks a hidden file, not an extension: ".hidden" becomes ".hidden1".
  const size_t stemEnd = dot == std::string::npos || dot == 0 ? fileName.size() : dot;
  const std::string ext = fileName.substr(stemEnd);
  size_t digits = stemEnd;
  while (digits > 0 && fileName[digits - 1] >= '0' && fileName[digits - 1] <= '9') --digits;
  const size_t width = stemEnd - digits;
  // A long run of digits is part of the name rather than a counter.
  if (width == 0 || width > 9) return fileName.substr(0, stemEnd) + std::to_string(attempt) + ext;
  // At most nine digits reach this point, so neither the conversion nor the sum can overflow a
  // long long. The conversion drops leading zeros, which the next step puts back.
  std::string number = std::to_string(std::stoll(fileName.substr(digits, width)) + attempt);
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return fileName.substr(0, digits) + number + ext;
}

GalleryPermission DesktopGallery::SaveImageToGallery(std::span<const uint8_t> bytes, const std::string& album,
                                                     const std::string& fileName) {
  const std::string what = Quoted(fileName) + " into the album " + Quoted(album);
  auto deny = [&what](const std::string& why) {
    Log::Error("Gallery: cannot save " + what + ": " + why);
    return GalleryPermission::Denied;
  };
  if (!IsPlainName(album)) return deny("the album is not a plain folder name");
  if (!IsPlainName(fileName)) return deny("the file name is not a plain name");
  if (bytes.empty()) return deny("the picture is empty");
  if (bytes.size() > kMaxPictureBytes)
    return deny("the picture has " + std::to_string(bytes.size()) + " bytes, more than the " +
                std::to_string(kMaxPictureBytes) + " a picture may have");

  const Folder folder = folder_ ? folder_() : Folder{};
  if (folder.path.empty()) return deny("there is no gallery folder");
  if (!IsDir(folder.path)) {
    if (!folder.create) return deny("the gallery folder " + Quoted(folder.path) + " is not an existing folder");
    if (!AppPaths::EnsureDir(folder.path)) return deny("cannot create the gallery folder " + Quoted(folder.path));
  }
  const std::string albumPath = folder.path + "/" + album;
  // Remembered before the album is known to exist; SettingsFolder checks it again and falls back
  // to the gallery folder.
  lastAlbum_ = albumPath;
  // EEXIST is also what a plain file of that name gives; the open with O_DIRECTORY below then
  // refuses it.
  const bool madeAlbum = ::mkdir(albumPath.c_str(), 0755) == 0;
  if (!madeAlbum && errno != EEXIST)
    return deny("cannot create the album folder " + Quoted(albumPath) + ": " + ErrnoText(errno));
  // A save that fails takes back the album it made, so that a refusal leaves the folders as
  // they were.
  auto dropAlbum = [&] {
    // rmdir removes only an empty folder, so an album that another save has filled meanwhile
    // stays.
    if (madeAlbum) ::rmdir(albumPath.c_str());
  };
  const int dir = ::open(albumPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    // Kept before the cleanup, whose own calls may change errno.
    const int e = errno;
    dropAlbum();
    return deny("cannot open the album folder " + Quoted(albumPath) + ": " + ErrnoText(e));
  }

  RemoveStaleTemporaries(dir, albumPath);
  // The temporary file: hidden, in the album itself so that the final move stays on one file
  // system and is never half done.
  std::string tempPath = albumPath + "/" + kTempPrefix + "XXXXXX";
  // mkostemp replaces the X letters inside tempPath, so the real name can be read from it
  // afterwards.
  int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    ::close(dir);
    dropAlbum();
    return deny("cannot write into the album folder " + Quoted(albumPath) + ": " + ErrnoText(e));
  }
  const std::string tempName = tempPath.substr(albumPath.size() + 1);
  const char* temp = tempName.c_str();
  // Cleans up after a failure from here on. The temporary file has to go before dropAlbum, because
  // rmdir refuses a folder that still holds it.
  auto fail = [&](const std::string& step, int e) {
    if (fd >= 0) ::close(fd);
    ::unlinkat(dir, temp, 0);
    ::close(dir);
    dropAlbum();
    return deny(step + ": " + ErrnoText(e));
  };
  // mkostemp makes the file private; a picture is for everyone who can see the album.
  ::fchmod(fd, 0644);
  if (!WriteAll(fd, bytes)) return fail("writing the picture failed", errno);
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete picture.
  if (::fsync(fd) != 0) return fail("syncing the picture failed", errno);
  const int closed = ::close(fd);
  // `fail` sees fd by reference; -1 tells it that the descriptor is already closed, even when
  // close reported an error.
  fd = -1;
  if (closed != 0) return fail("closing the picture failed", errno);

  // Tries the wanted name and then up to kMaxOtherNames others. A taken name moves on to the next
  // one; any other error ends the save.
  for (int attempt = 0; attempt <= kMaxOtherNames; ++attempt) {
    const std::string name = CandidateName(fileName, attempt);
    // A counter can make the name longer than the limit, for instance when a 255-byte name without
    // digits gets its first one.
    if (!IsPlainName(name)) return fail("no free name after " + Quoted(CandidateName(fileName, attempt - 1)), ENAMETOOLONG);
    const int e = MoveIfFree(dir, temp, name.c_str());
    if (e == EEXIST) continue;
    if (e != 0) return fail("moving the picture to " + Quoted(name) + " failed", e);
    // The new name itself must survive a crash too.
    ::fsync(dir);
    ::close(dir);
    Log::Info("Gallery: saved " + Quoted(albumPath + "/" + name));
    return GalleryPermission::Granted;
  }
  return fail("every name up to " + Quoted(CandidateName(fileName, kMaxOtherNames)) + " is taken", EEXIST);
}

// The last album if it is still a folder, else the gallery folder, else an empty string.
std::string DesktopGallery::SettingsFolder() const {
  std::string dir = lastAlbum_;
  if (dir.empty() || !IsDir(dir)) {
    const Folder folder = folder_ ? folder_() : Folder{};
    dir = !folder.path.empty() && IsDir(folder.path) ? folder.path : std::string();
  }
  if (dir.empty()) return dir;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(dir, ec);
  // Tidies the path as text only, without resolving links: "/a/./b/../c" becomes "/a/c".
  return ec ? std::string() : absolute.lexically_normal().string();
}

bool DesktopGallery::CanOpenSettings() { return opener_ && !SettingsFolder().empty(); }

void DesktopGallery::OpenSettings() {
  const std::string dir = SettingsFolder();
  if (dir.empty() || !opener_) {
    Log::Error("Gallery: there is no gallery folder to show");
    return;
  }
  if (!opener_(dir)) Log::Error("Gallery: cannot show the folder " + Quoted(dir));
}

// One running pick. pick_ holds it for as long as the picker is open, and its presence is what
// makes the gallery busy.
struct DesktopGallery::Pick {
  PickedPath done;
  Ref<DesktopPicker> window;
};

GalleryPermission DesktopGallery::CheckReadPermission() {
  const Folder folder = folder_ ? folder_() : Folder{};
  if (folder.path.empty()) {
    Log::Error("Gallery: pictures cannot be read: there is no gallery folder");
    return GalleryPermission::Denied;
  }
  struct stat st {};
  if (::stat(folder.path.c_str(), &st) != 0) {
    // A folder that does not exist yet can still be made, so the user may be asked;
    // RequestReadPermission does that.
    if (errno == ENOENT) return GalleryPermission::ShouldAsk;
    Log::Error("Gallery: pictures cannot be read from " + Quoted(folder.path) + ": " + ErrnoText(errno));
    return GalleryPermission::Denied;
  }
  if (!S_ISDIR(st.st_mode)) {
    Log::Error("Gallery: pictures cannot be read: " + Quoted(folder.path) + " is not a folder");
    return GalleryPermission::Denied;
  }
  const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Listing needs the read right and reaching the files inside needs the search right, so both are
  // tested. If the open fails, access is not called and errno still belongs to the open.
  if (fd < 0 || ::access(folder.path.c_str(), R_OK | X_OK) != 0) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    Log::Error("Gallery: pictures cannot be read from " + Quoted(folder.path) + ": " + ErrnoText(e));
    return GalleryPermission::Denied;
  }
  ::close(fd);
  return GalleryPermission::Granted;
}

void DesktopGallery::RequestReadPermission() {
  Scene* scene = SceneManager::GetActiveScene();
  if (scene && scene->Find(DesktopPicker::kRequestName)) return;  // already asking
  const Folder folder = folder_ ? folder_() : Folder{};
  if (folder.path.empty()) {
    Log::Error("Gallery: there is no gallery folder to ask about");
    return;
  }
  const std::string path = folder.path;
  // The path is captured by value because the answer may come after this call has returned. The
  // outcome is only logged; a later CheckReadPermission sees the folder.
  if (!DesktopPicker::AskPermission(path, [path] {
        if (AppPaths::EnsureDir(path))
          Log::Info("Gallery: pictures are read from " + Quoted(path));
        else
          Log::Error("Gallery: cannot create the gallery folder " + Quoted(path));
      }))
    Log::Error("Gallery: there is no screen to ask on");
}

void DesktopGallery::GetImageFromGallery(PickedPath done, const std::string& title, const std::string& mime) {
  (void)title;  // the window has a title of its own
  // A pick that cannot open answers none, later, as a picker would.
  auto refuse = [&done](const std::string& why) {
    Log::Error("Gallery: " + why);
    // Static, so a posted answer does not depend on this gallery object still existing.
    static FrameQueue answers;
    answers.Post([d = std::move(done)] {
      if (d) d(std::nullopt);
    });
  };
  if (pick_) return refuse("a picture is already being picked");
  const Folder folder = folder_ ? folder_() : Folder{};
  if (mime.rfind("image/", 0) != 0) return refuse("only pictures can be picked, not " + Quoted(mime));
  if (folder.path.empty()) return refuse("there is no gallery folder to pick from");
  auto pick = std::make_shared<Pick>();
  pick->done = std::move(done);
  // Drops a decoded picture that an earlier pick left and nobody loaded.
  loaded_.clear();
  // The window's callback holds the pick weakly. When the gallery goes, pick_ goes with it, the
  // lock fails and the callback returns before it touches `this`.
  std::weak_ptr<Pick> weak = pick;
  const DesktopPicker::Options options{folder.path, maxListed_, 200};
  DesktopPicker* window = DesktopPicker::Create(options, [this, weak](std::optional<std::string> path, GalleryImage picture) {
    auto p = weak.lock();
    if (!p) return;  // the gallery that asked is gone
    if (path) loaded_[*path] = std::move(picture);
    // Cleared before the caller is told, so that its callback may start another pick at once. The
    // local `p` keeps the Pick alive until the callback returns.
    if (pick_ == p) pick_.reset();
    if (p->done) p->done(std::move(path));
  });
  if (!window) {
    // The callback was moved into the pick; `refuse` answers through `done`, so it has to come
    // back first.
    done = std::move(pick->done);
    return refuse("there is no screen to pick on");
  }
  pick->window = window;
  pick_ = std::move(pick);
}

bool DesktopGallery::IsMediaPickerBusy() { return pick_ != nullptr; }

// A picture decoded by the picker is handed out once, without reading the file again; a second
// call for the same path reads it from disk.
GalleryImage DesktopGallery::LoadImageAtPath(const std::string& path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) {
    GalleryImage picture = std::move(it->second);
    loaded_.erase(it);
    return picture;
  }
  return PictureFiles::Read(path);
}

// Gives the file to the open picker as its choice. True means that the picker took it; pick_ stays
// set until the picker's callback answers.
bool DesktopGallery::DropFile(const std::string& path) {
  DesktopPicker* window = pick_ ? pick_->window.Get() : nullptr;
  if (!window) {
    Log::Info("Gallery: a dropped file is taken only while a picture is being picked: " + Quoted(path));
    return false;
  }
  if (!window->Choose(path)) {
    Log::Info("Gallery: a picture is loading already; the dropped file " + Quoted(path) + " is not taken");
    return false;
  }
  Log::Info("Gallery: picked the dropped file " + Quoted(path));
  return true;
}

}  // namespace tailor
