/*
 * Draws the sample pictures once into an in-memory cache of PNGs, then lays them out as the
 * built-in folder, the server tree and, with a public address, a static copy of that tree.
 * Pictures travel by string key: the drawing helpers register a key with a closure, DrawAll runs
 * the closures, and the writing code looks the same key up again, so a key changed on one side
 * must be changed on the other. Registration has to be complete before DrawAll, and lookups come
 * after it. A shared ok flag carries the first failure through the writing steps, which are then
 * skipped. The file index comes after the last built-in file, and the static copy after the whole
 * server tree.
 */
#include "content_gen/ContentWriter.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "content_gen/AdArt.h"
#include "content_gen/Catalog.h"
#include "content_gen/DesignArt.h"
#include "content_gen/LessonArt.h"
#include "content_gen/Png.h"
#include "content_gen/SearchArt.h"
#include "content_gen/SearchContent.h"
#include "content_server/SearchIndex.h"
#include "static_site/StaticSite.h"
#include "content_gen/StickerArt.h"
#include "content_gen/StoryArt.h"
#include "content_gen/TextureArt.h"
#include "content_gen/WrapperArt.h"

namespace tailor::gen {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Both arrays are indexed by the design's kind, 0 for shirts and 1 for pants. These are the folder
// names inside the catalogue, while the plain words below serve in cache keys and in the server's
// Assets paths.
const char* const kKindFolder[] = {"1.Shirt", "2.Pants"};
const char* const kKindWord[] = {"Shirt", "Pants"};

// Pictures are drawn once each and shared by both trees. The drawing runs on a few worker
// threads (as many as the machine has cores), which keeps memory bounded on small machines.
// A picture made from another one (a wrapper's small front from its sheet) is derived from the
// drawing instead of drawing it again.
class ArtCache {
 public:
  // Registers a picture without drawing it. The first registration of a key wins and a repeat is
  // dropped, which lets Draw run over both catalogues and still draw a shared picture once; a key
  // must therefore mean the same picture in both.
  void Add(const std::string& key, std::function<Image()> draw) {
    if (index_.count(key)) return;
    index_[key] = jobs_.size();
    jobs_.push_back({std::move(draw), {}, {}, {}});
  }
  // `key` stands for `derive` of the picture drawn under `from` (added before).
  void AddDerived(const std::string& from, const std::string& key, std::function<Image(const Image&)> derive) {
    if (index_.count(key)) return;
    // The lookup throws std::out_of_range if the source key has not been registered, so the source
    // has to come first.
    Job& source = jobs_[index_.at(from)];
    // The slot number is read before the push below, so the first derivation of a job gets slot 0
    // and the second slot 1.
    derived_[key] = {index_.at(from), source.derive.size()};
    source.derive.push_back(std::move(derive));
    // Grown in step with derive, so that a worker can later assign to its slot without resizing
    // anything.
    source.derivedPng.emplace_back();
  }
  // Runs the registered closures on several threads at once, so a draw or derive function must not
  // change shared state without its own locking. The job list keeps its size here, and a job's
  // results are written by the one thread that claimed it, which is why no mutex is needed.
  void DrawAll() {
    std::atomic<size_t> next{0};
    auto worker = [&] {
      // fetch_add hands out the old value, so no two threads get the same job. With three jobs the
      // numbers 0, 1 and 2 are worked on, and a thread that draws 3 or more stops.
      for (size_t i; (i = next.fetch_add(1)) < jobs_.size();) {
        Job& job = jobs_[i];
        // The uncompressed picture lives for one turn of the loop; just its PNG bytes stay in the
        // cache.
        const Image drawn = job.draw();
        job.png = Png::Encode(drawn);
        // Derived pictures are made here because they need the pixels, which are gone after this
        // turn.
        for (size_t d = 0; d < job.derive.size(); ++d) job.derivedPng[d] = Png::Encode(job.derive[d](drawn));
      }
    };
    // hardware_concurrency may return 0 when the count is unknown, which the outer max turns into
    // one thread. A machine with 16 cores gets 8.
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    // Joining also makes the workers' PNGs visible to the calling thread, so Get needs no
    // synchronisation afterwards.
    for (std::thread& t : threads) t.join();
  }
  // Returns a reference into the cache: a later Add could move the jobs and leave it dangling.
  // Before DrawAll the bytes are still empty, and an unknown key throws std::out_of_range.
  const Bytes& Get(const std::string& key) const {
    if (auto it = derived_.find(key); it != derived_.end()) return jobs_[it->second.first].derivedPng[it->second.second];
    return jobs_[index_.at(key)].png;
  }

 private:
  // The vectors derive and derivedPng run in parallel: entry d of one is the result of entry d of
  // the other.
  struct Job {
    std::function<Image()> draw;
    Bytes png;
    std::vector<std::function<Image(const Image&)>> derive;
    std::vector<Bytes> derivedPng;
  };
  // Positions rather than pointers, since jobs_ can reallocate while pictures are still being
  // registered.
  std::map<std::string, size_t> index_;
  std::map<std::string, std::pair<size_t, size_t>> derived_;  // key -> (job, derived picture)
  std::vector<Job> jobs_;
};

// Here the kind is the role of the picture and the group is a texture, sticker or wrapper group,
// or the shirt or pants word. Key("tex", "Stripes", 2) gives "tex/Stripes/2".
std::string Key(const std::string& kind, const std::string& group, int n) {
  return kind + "/" + group + "/" + std::to_string(n);
}

// Story pages per layout and language, and each social link's three pictures.
void DrawStories(ArtCache& art) {
  // The two flags are joined as digits, so page 2 of the tablet layout in English is "story/10/2";
  // Run builds the same text when it writes the pages. The closures capture by value because they
  // run long after these loops have ended.
  for (int tablet = 0; tablet < 2; ++tablet)
    for (int ru = 0; ru < 2; ++ru)
      for (int i = 0; i < StoryArt::kPages; ++i)
        art.Add("story/" + std::to_string(tablet) + std::to_string(ru) + "/" + std::to_string(i),
                [=] { return StoryArt::Page(tablet, ru, i); });
  // The words plank, icon and name return in Run both as part of the key and as the file name.
  for (int i = 0; i < StoryArt::kLinks; ++i) {
    art.Add("social/plank/" + std::to_string(i), [i] { return StoryArt::Plank(i); });
    art.Add("social/icon/" + std::to_string(i), [i] { return StoryArt::Icon(i); });
    art.Add("social/name/" + std::to_string(i), [i] { return StoryArt::Name(i); });
  }
}

void Draw(ArtCache& art, const Catalog& c) {
  for (int kind = 0; kind < 2; ++kind) {
    const auto& designs = kind == 0 ? c.shirts : c.pants;
    for (int n = 0; n < int(designs.size()); ++n) {
      // Copied, and copied again into the closures, so the queued jobs do not depend on the
      // catalogue staying alive.
      const Design d = designs[size_t(n)];
      art.Add(Key("preview", kKindWord[kind], n), [d] { return DesignArt::Preview(d); });
      art.Add(Key("first", kKindWord[kind], n), [d] { return DesignArt::OverlayImage(d, DesignArt::Overlay::Front); });
      art.Add(Key("back", kKindWord[kind], n), [d] { return DesignArt::OverlayImage(d, DesignArt::Overlay::Back); });
      art.Add(Key("second", kKindWord[kind], n), [d] { return DesignArt::OverlayImage(d, DesignArt::Overlay::Limb); });
      art.Add(Key("mask", kKindWord[kind], n), [d] { return DesignArt::Mask(d); });
      art.Add(Key("shadow", kKindWord[kind], n), [d] { return DesignArt::Shading(d); });
    }
  }
  for (const Group& g : c.textures)
    for (int n = 0; n < g.count; ++n) art.Add(Key("tex", g.name, n), [g, n] { return TextureArt::Make(g.name, n); });
  for (const Group& g : c.stickers)
    for (int n = 0; n < g.count; ++n) {
      // Belts have a second picture under "temp". CatalogFiles tests the same group name to write
      // it as temp_N.png, so the two tests belong together.
      if (g.name == "Belts") {
        art.Add(Key("sticker", g.name, n), [n] { return StickerArt::Belt(n, false); });
        art.Add(Key("temp", g.name, n), [n] { return StickerArt::Belt(n, true); });
      } else {
        art.Add(Key("sticker", g.name, n), [g, n] { return StickerArt::Make(g.name, n); });
      }
    }
  for (const Group& g : c.wrappers)
    for (int n = 0; n < g.count; ++n) {
      art.Add(Key("wrapper", g.name, n), [g, n] { return WrapperArt::Make(g.name, n); });
      // Has to follow the Add above, because AddDerived looks the source up at once.
      art.AddDerived(Key("wrapper", g.name, n), Key("front", g.name, n), &WrapperArt::Front);
    }
  art.Add("ad/phone", [] { return AdArt::Banner(false); });
  art.Add("ad/tablet", [] { return AdArt::Banner(true); });
}

// The tutorial's pictures, by their file names under resources/tutorial/.
std::vector<std::string> AddLessonArt(ArtCache& art) {
  std::vector<std::string> names;
  // Registers the picture and records its file name in one step, so the list that Run later writes
  // from cannot miss a picture drawn here.
  auto add = [&](const std::string& name, std::function<Image()> draw) {
    art.Add("tutorial/" + name, std::move(draw));
    names.push_back(name);
  };
  for (int i = 0; i < int(LessonArt::Lessons().size()); ++i) {
    const std::string n = std::to_string(i);
    add("menu" + n + ".png", [i] { return LessonArt::MenuPicture(i); });
    add("header" + n + ".png", [i] { return LessonArt::Header(i, false); });
    add("header" + n + "_ipad.png", [i] { return LessonArt::Header(i, true); });
    add("preview" + n + ".png", [i] { return LessonArt::Preview(i); });
    add("bottom" + n + ".png", [i] { return LessonArt::BottomButton(i); });
  }
  return names;
}

// The search service's pictures: each lookbook design and its thumbnail, each sticker and its
// thumbnail.
void DrawSearch(ArtCache& art, const SearchContent& c) {
  for (size_t i = 0; i < c.designs.size(); ++i) {
    const LookDesign d = c.designs[i];
    // The position in the whole design list is the key. WriteSearch walks the same list in the
    // same order and finds the picture by that number.
    const std::string key = "look/" + std::to_string(i);
    if (d.kind == "TShirt")
      art.Add(key, [d] { return SearchArt::TShirtPicture(d); });
    else
      art.Add(key, [d] { return SearchArt::Template(d); });
    art.Add(key + "/thumb", [d] { return SearchArt::DesignThumbnail(d); });
  }
  // Stickers are keyed by slug, so slugs must be unique: a repeated one would keep the first
  // sticker's picture.
  for (const SearchSticker& s : c.stickers) {
    art.Add("found/" + s.slug, [s] { return SearchArt::Sticker(s); });
    art.Add("found/" + s.slug + "/thumb", [s] { return SearchArt::Shrink(SearchArt::Sticker(s), 2); });
  }
}

// A stable identifier in the usual 8-4-4-4-12 form, from a name.
std::string Uuid(const std::string& name) {
  // Two running hashes over the name supply the digits, with no clock or random source, so a name
  // gives the same identifier on every run.
  uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull * 31;
  // Read as unsigned bytes, so a non-ASCII name hashes the same whether plain char is signed or
  // not.
  for (unsigned char ch : name) {
    h1 = (h1 ^ ch) * 1099511628211ull;
    h2 = (h2 ^ ch) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  }
  // Room for 32 digits, 4 dashes and the terminator, 37 characters in all. In the print below, the
  // 0x4000 makes the third group start with 4, and 0x8000 with the 14 top bits of h2 keeps the
  // fourth between 8000 and bfff, as a version 4 UUID has them.
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(h1 >> 32), unsigned((h1 >> 16) & 0xFFFF),
                unsigned(0x4000 | (h1 & 0x0FFF)), unsigned(0x8000 | (h2 >> 50)),
                static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
  return text;
}

// The bytes are borrowed. Whoever owns them, the cache or a local buffer in Run, must outlive the
// entry and the archive made from it.
struct Entry {
  std::string name;
  const Bytes* bytes;
};

// The catalogue's files by name: `lower` gives the bundle's folder names ("masks", "textures"),
// otherwise the built-in ones ("Masks", "Textures"); `ext` is added to picture names.
std::vector<Entry> CatalogFiles(const ArtCache& art, const Catalog& c, bool bundle) {
  std::vector<Entry> out;
  // Lowers just the first letter, and just for the bundle: "Masks" becomes "masks". Kind folders
  // such as "1.Shirt" and the group names go in unchanged.
  auto folder = [bundle](const std::string& name) {
    if (!bundle) return name;
    std::string s = name;
    s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
  };
  for (int kind = 0; kind < 2; ++kind) {
    int count = int(kind == 0 ? c.shirts.size() : c.pants.size());
    for (int n = 0; n < count; ++n)
      out.push_back({folder("Masks") + "/" + kKindFolder[kind] + "/mask" + std::to_string(n) + "/preview_img.png",
                     &art.Get(Key("preview", kKindWord[kind], n))});
  }
  for (const Group& g : c.textures)
    for (int n = 0; n < g.count; ++n)
      out.push_back({folder("Textures") + "/" + g.name + "/tex" + std::to_string(n) + ".png", &art.Get(Key("tex", g.name, n))});
  for (const Group& g : c.stickers)
    for (int n = 0; n < g.count; ++n) {
      std::string dir = folder("Stickers") + "/" + g.name + "/";
      out.push_back({dir + "sticker" + std::to_string(n) + ".png", &art.Get(Key("sticker", g.name, n))});
      if (g.name == "Belts")
        out.push_back({dir + "temp_" + std::to_string(n) + ".png", &art.Get(Key("temp", g.name, n))});
    }
  for (const Group& g : c.wrappers)
    for (int n = 0; n < g.count; ++n) {
      const std::string stem = folder("Wrappers") + "/" + g.name + "/wrapper" + std::to_string(n);
      out.push_back({stem + ".png", &art.Get(Key("wrapper", g.name, n))});
      // The cells' small front beside the sheet: a start shows it without decoding the sheet.
      out.push_back({stem + "_front.png", &art.Get(Key("front", g.name, n))});
    }
  return out;
}

// Builds the archive from borrowed buffers. On failure it fills in the error text, gives the
// archive up and returns false.
bool WriteZip(const std::string& path, const std::vector<Entry>& entries, std::string* error) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) {
    // There is no archive to ask for its error here, so the bare code is wrapped in an error
    // object; its text is copied out before the object is released.
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    *error = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  for (const Entry& e : entries) {
    // The final 0 leaves the buffer with its owner. libzip reads the data when the archive is
    // closed, so the bytes must stay put until then.
    zip_source_t* src = zip_source_buffer(za, e.bytes->data(), e.bytes->size(), 0);
    zip_int64_t idx = src ? zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      // A source belongs to the archive once it has been added; after a failed add it is still
      // ours to free.
      if (src) zip_source_free(src);
      *error = zip_strerror(za);
      // Drops the archive without writing it. The error text is copied first because it belongs to
      // the archive.
      zip_discard(za);
      return false;
    }
    // Pictures are compressed already; fixed times keep the archive the same every run.
    bool png = e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".png") == 0;
    zip_set_file_compression(za, zip_uint64_t(idx), png ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    // The DOS date packs the years since 1980 from bit 9 up, the month from bit 5 up and the day
    // below, so 46, 1 and 1 sit side by side; the time of day is 0.
    zip_file_set_dostime(za, zip_uint64_t(idx), 0, (46 << 9) | (1 << 5) | 1, 0);  // 2026-01-01 00:00
  }
  // The real writing happens in the close. When it fails the archive stays open, hence the
  // discard.
  if (zip_close(za) != 0) {
    *error = zip_strerror(za);
    zip_discard(za);
    return false;
  }
  return true;
}

}  // namespace

// Empties or creates a folder this program owns. An existing folder without the marker is refused,
// even an empty one. The marker is written first, so a run that stops halfway leaves a folder the
// next run can clear.
bool ContentWriter::Prepare(const std::string& dir) {
  std::error_code ec;
  if (fs::exists(dir, ec)) {
    if (!fs::exists(fs::path(dir) / kMarker, ec)) {
      std::fprintf(stderr, "tailor-content-gen: %s exists and was not made by this program; not touching it\n",
                   dir.c_str());
      return false;
    }
    fs::remove_all(dir, ec);
    if (ec) {
      std::fprintf(stderr, "tailor-content-gen: cannot clear %s: %s\n", dir.c_str(), ec.message().c_str());
      return false;
    }
  }
  fs::create_directories(dir, ec);
  return !ec && Write((fs::path(dir) / kMarker).string(), "made by tailor-content-gen\n");
}

bool ContentWriter::Write(const std::string& path, const void* data, size_t size) {
  // Empty data counts as an error because that is how a failed encode shows up. It applies to text
  // too: an empty advert address in the options makes the run fail.
  if (size == 0) {
    std::fprintf(stderr, "tailor-content-gen: nothing to write for %s (encoding failed)\n", path.c_str());
    return false;
  }
  std::error_code ec;
  // The error code is not looked at: if the folder is missing, the stream fails to open and the
  // check below reports it.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Closed before the check, so that a failure in flushing the last bytes is noticed as well.
  out.close();
  if (!out) {
    std::fprintf(stderr, "tailor-content-gen: cannot write %s\n", path.c_str());
    return false;
  }
  ++files_;
  return true;
}

// Every file of the built-in folder, one path a line: the app reads this list at start instead of
// walking thousands of design folders. Written after the folder's last file.
bool ContentWriter::WriteIndex(const std::string& resources) {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path root(resources);
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().lexically_relative(root).generic_string());
  if (ec) {
    std::fprintf(stderr, "tailor-content-gen: cannot list %s\n", resources.c_str());
    return false;
  }
  // Directory order is unspecified; sorting keeps the list identical from run to run.
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  return Write(resources + "/" + kContentIndexFile, text);
}

bool ContentWriter::Run() {
  const fs::path out(options_.outDir);
  const std::string resources = (out / "Resources").string();
  const std::string server = (out / "content" / "server").string();
  const std::string site =
      options_.staticOutDir.empty() ? (out / "content" / "static").string() : options_.staticOutDir;
  // The folders are claimed before any drawing, so a refused folder ends the run early.
  if (!Prepare(resources) || !Prepare(server)) return false;
  if (!options_.publicUrl.empty() && !Prepare(site)) return false;

  const Catalog local = Catalog::Sample(false), remote = Catalog::Sample(true);
  ArtCache art;
  Draw(art, local);
  // Adds just the keys the first catalogue did not have, such as the extra texture group.
  Draw(art, remote);
  const std::vector<std::string> lessonPictures = AddLessonArt(art);
  const SearchContent search = SearchContent::Sample();
  DrawSearch(art, search);
  DrawStories(art);
  art.DrawAll();

  // Built-in content.
  bool ok = Write(resources + "/Loader.json", local.LoaderJson());
  // From the first failure on, ok stays false and the short circuit skips the remaining writes.
  for (const Entry& e : CatalogFiles(art, local, false))
    ok = ok && Write(resources + "/" + e.name, e.bytes->data(), e.bytes->size());

  // The content bundle.
  const std::string android = server + "/resources/vestra_android";
  const std::string bundleName = "catalog_v" + std::to_string(options_.bundleVersion) + ".zip";
  const std::string loader = remote.LoaderJson();
  // A named buffer, because the entry below keeps a pointer to it until the zip has been closed.
  const Bytes loaderBytes(loader.begin(), loader.end());
  std::vector<Entry> entries{{"assets/resources/Loader.json", &loaderBytes}};
  for (const Entry& e : CatalogFiles(art, remote, true)) entries.push_back({"assets/resources/" + e.name, e.bytes});
  std::error_code ec;
  // zip_open does not create folders, unlike Write.
  fs::create_directories(android + "/bundles", ec);
  std::string zipError;
  if (ok && !WriteZip(android + "/bundles/" + bundleName, entries, &zipError)) {
    std::fprintf(stderr, "tailor-content-gen: bundle: %s\n", zipError.c_str());
    ok = false;
  }
  // The archive does not pass through Write, so it is counted by hand.
  if (ok) ++files_;

  // The API reply; the server puts its own address for "{base}".
  nlohmann::ordered_json api;
  api["version_android"] = options_.bundleVersion;
  api["asset_bundle_android"] = "{base}/resources/vestra_android/bundles/" + bundleName;
  ok = ok && Write(server + "/api/current_asset_bundle.json", api.dump(2) + "\n");
  ok = ok && Write(android + "/versionApp.txt", options_.appVersionText);

  // House ad.
  const Bytes& phone = art.Get("ad/phone");
  const Bytes& tablet = art.Get("ad/tablet");
  ok = ok && Write(android + "/ads/adsimage_new.png", phone.data(), phone.size());
  ok = ok && Write(android + "/ads/adsimage_newipad.png", tablet.data(), tablet.size());
  ok = ok && Write(android + "/ads/url.txt", options_.adUrl);

  // The tutorial: the same document built in and on the server, its pictures and videos.
  const std::string tutorial = LessonArt::Document();
  ok = ok && Write(resources + "/Tutorial_Loader.json", tutorial);
  ok = ok && Write(server + "/api/tutorial_android.json", tutorial);
  // Lists what is on disk at this moment, so anything added to the built-in folder has to be
  // written above this line.
  ok = ok && WriteIndex(resources);
  for (const std::string& name : lessonPictures) {
    const Bytes& b = art.Get("tutorial/" + name);
    ok = ok && Write(server + "/resources/tutorial/" + name, b.data(), b.size());
  }
  // Videos are made one by one here rather than in the cache; testing ok in the condition avoids
  // making more of them after a failure.
  for (int i = 0; ok && i < int(LessonArt::Lessons().size()); ++i) {
    const Bytes video = LessonArt::Video(i);
    ok = Write(server + "/resources/tutorial/lesson" + std::to_string(i) + ".mp4", video.data(), video.size());
  }

  // Each design's files, and its shading sheet.
  for (int kind = 0; kind < 2; ++kind) {
    int count = int(kind == 0 ? remote.shirts.size() : remote.pants.size());
    for (int n = 0; n < count; ++n) {
      std::string dir = android + "/Assets/" + kKindWord[kind] + "/mask" + std::to_string(n) + "/";
      // Each word is both the role in the cache key and the file name.
      for (const char* file : {"first", "second", "back", "mask"}) {
        const Bytes& b = art.Get(Key(file, kKindWord[kind], n));
        ok = ok && Write(dir + file + ".png", b.data(), b.size());
      }
      // Shirts 5 and 13 and pants 7 get no sheet file.
      if (!Catalog::HasShading(kind, n)) continue;
      const Bytes& sh = art.Get(Key("shadow", kKindWord[kind], n));
      ok = ok && Write(android + "/Assets/Shadows/" + kKindWord[kind] + "/sh" + std::to_string(n) + ".png", sh.data(),
                       sh.size());
    }
  }

  // Stories: the set number and its pages per layout and language; the social links.
  const std::string ios = server + "/resources/vestra_ios";
  ok = ok && Write(ios + "/News/numberNews.txt", std::to_string(options_.storiesNumber) + "\n");
  for (int tablet = 0; tablet < 2; ++tablet)
    for (int ru = 0; ru < 2; ++ru)
      for (int i = 0; i < StoryArt::kPages; ++i) {
        const Bytes& b = art.Get("story/" + std::to_string(tablet) + std::to_string(ru) + "/" + std::to_string(i));
        ok = ok && Write(ios + "/News/" + (tablet ? "tablet" : "phone") + "/" + (ru ? "ru" : "en") + "/news" +
                             std::to_string(i) + ".png",
                         b.data(), b.size());
      }
  nlohmann::ordered_json social;
  social["socialCases"] = nlohmann::ordered_json::array();
  for (int i = 0; i < StoryArt::kLinks; ++i) {
    const StoryArt::Link& l = StoryArt::LinkAt(i);
    social["socialCases"].push_back({{"url_link", l.url}, {"name_dir", l.dir}});
    for (const char* pic : {"plank", "icon", "name"}) {
      const Bytes& b = art.Get(std::string("social/") + pic + "/" + std::to_string(i));
      ok = ok && Write(ios + "/social/" + l.dir + "/" + pic + ".png", b.data(), b.size());
    }
  }
  ok = ok && Write(ios + "/social/social.json", social.dump(2) + "\n");

  // The explicit reference return type matters: without it the lambda would return a copy, and the
  // function wrapper would hand out a reference to a temporary.
  ok = ok && WriteSearch(server, [&art](const std::string& key) -> const Bytes& { return art.Get(key); }, search);
  if (!ok || options_.publicUrl.empty()) return ok;

  // The static deployment, from the finished server tree.
  std::string error;
  int copied = 0;
  // Works from the files on disk, so it comes after the last write to the server tree.
  ok = site::WriteStaticSite(server, site, options_.publicUrl, &error, &copied);
  files_ += copied;
  if (!ok) std::fprintf(stderr, "tailor-content-gen: %s: %s\n", site.c_str(), error.c_str());
  return ok;
}

// Writes the pictures and collects one record per design and sticker on the way, then builds the
// index from the records. Paths in the records start with "{base}" instead of an address.
bool ContentWriter::WriteSearch(const std::string& server, const ArtCacheView& art, const SearchContent& c) {
  const std::string ios = "/resources/vestra_ios";
  std::vector<SearchRecord> records;
  std::map<std::string, int> perKind;
  bool ok = true;
  auto write = [&](const std::string& path, const std::string& key) {
    const std::vector<uint8_t>& b = art(key);
    ok = ok && Write(server + path, b.data(), b.size());
  };
  for (size_t i = 0; i < c.designs.size(); ++i) {
    const LookDesign& d = c.designs[i];
    std::string stem = d.kind;
    for (char& ch : stem) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // Numbers run per kind while cache keys run over the whole list: if designs 0 and 2 are the
    // first two T-shirts, design 2 is read from "look/2" and written as tshirt1.png. The
    // identifier comes from this stem too, so inserting a design shifts the identifiers of later
    // ones of its kind.
    stem += std::to_string(perKind[d.kind]++);
    const std::string file = ios + "/Lookbook/" + d.kind + "/" + stem + ".png";
    const std::string thumb = ios + "/Lookbook/" + d.kind + "/thumbs/" + stem + ".png";
    write(file, "look/" + std::to_string(i));
    write(thumb, "look/" + std::to_string(i) + "/thumb");
    records.push_back({d.kind, Uuid("lookbook/" + stem), d.name, "{base}" + thumb, "{base}" + file, d.tags});
  }
  for (const SearchSticker& s : c.stickers) {
    const std::string file = ios + "/SearchStickers/" + s.slug + ".png";
    const std::string thumb = ios + "/SearchStickers/thumbs/" + s.slug + ".png";
    write(file, "found/" + s.slug);
    write(thumb, "found/" + s.slug + "/thumb");
    records.push_back({SearchIndex::kWordKind, Uuid("sticker/" + s.slug), s.name, "{base}" + thumb, "{base}" + file,
                       s.tags});
  }
  nlohmann::ordered_json keys;
  keys["Keys"] = c.keys;
  ok = ok && Write(server + ios + "/Keys.json", keys.dump(2) + "\n");
  std::string error;
  const std::string index = server + "/api/search.sqlite";
  // Written last, and skipped if a picture failed, so the index is not built over an incomplete
  // set.
  if (ok && !SearchIndex::Write(index, records, &error)) {
    std::fprintf(stderr, "tailor-content-gen: %s: %s\n", index.c_str(), error.c_str());
    return false;
  }
  if (ok) ++files_;
  return ok;
}

}  // namespace tailor::gen
