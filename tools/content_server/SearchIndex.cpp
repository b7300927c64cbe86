/*
 * Builds an SQLite search index from a list of records and answers paged queries on it. Write
 * fills a temporary file and renames it into place; Find borrows a connection through Acquire,
 * lets Parse choose between listing a kind and matching words, runs one prepared statement and
 * gives the connection back through Release. The pool of idle connections is the state that
 * concurrent queries share, and mutex_ is held only while it is touched, not while a query runs.
 * Both sides lower-case and split text with the same helpers, so a change to those needs the index
 * rebuilt and kFormat raised.
 */
#include "content_server/SearchIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

namespace tailor {

namespace fs = std::filesystem;

namespace {

// Raised whenever the file's layout changes; a file of another layout is refused.
constexpr int kFormat = 1;
// Idle connections kept for reuse; more are opened while more queries run at once.
constexpr size_t kMaxIdle = 8;

// The full-text table has empty content, so it keeps no copy of the text and can only yield
// rowids; what a reply needs comes from joining records on the id.
const char* const kSchema = R"sql(
CREATE TABLE records(
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  pos INTEGER NOT NULL,     -- place within its kind, from 0
  uuid TEXT NOT NULL,
  name TEXT NOT NULL,
  thumbnail TEXT NOT NULL,
  file TEXT NOT NULL,
  tags TEXT NOT NULL,       -- a JSON array of strings
  words TEXT NOT NULL       -- name and tags, lower case, what free words are matched against
);
CREATE UNIQUE INDEX records_by_kind ON records(kind, pos);
CREATE TABLE kinds(name TEXT PRIMARY KEY) WITHOUT ROWID;
-- The records free words search, by rowid = records.id.
CREATE VIRTUAL TABLE word_index USING fts5(text, tokenize = 'trigram', content = '');
-- Every one- and two-character piece of those records' words, for words the trigrams miss.
CREATE TABLE pieces(piece TEXT NOT NULL, id INTEGER NOT NULL, PRIMARY KEY(piece, id)) WITHOUT ROWID;
)sql";

// A page starts at a position looked up in the index instead of an OFFSET that walks the earlier
// rows. This relies on Write numbering each kind from 0 without gaps.
const char* const kByKind =
    "SELECT uuid, name, thumbnail, file, tags FROM records WHERE kind = ?1 AND pos >= ?2 ORDER BY pos LIMIT ?3";
// The first five columns have the same order in all three queries because ReadRecord reads them by
// number. The sixth, words, is for the short-word check in Find.
const char* const kByWords =
    "SELECT r.uuid, r.name, r.thumbnail, r.file, r.tags, r.words FROM word_index w JOIN records r ON r.id = w.rowid "
    "WHERE word_index MATCH ?1 ORDER BY w.rowid";
const char* const kByPiece =
    "SELECT r.uuid, r.name, r.thumbnail, r.file, r.tags, r.words FROM pieces p JOIN records r ON r.id = p.id "
    "WHERE p.piece = ?1 ORDER BY p.id";

// Changes ASCII letters only; the bytes of multi-byte characters pass through, so the text stays
// valid UTF-8.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Characters (code points) of UTF-8 text: every byte that does not continue a sequence.
size_t CodePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// '*' separates words just as a space does, so "*red*hat*" splits into "red" and "hat".
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '*'; }

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  // The added space ends the last word, which would otherwise never be pushed.
  for (char c : text + ' ') {
    if (!IsSeparator(c)) {
      word += c;
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  return out;
}

// The pieces of one to two characters of each word.
std::set<std::string> Pieces(const std::string& words) {
  std::set<std::string> out;
  for (const std::string& w : SplitWords(words)) {
    std::vector<size_t> starts;  // byte offset of each character, and the end
    for (size_t i = 0; i < w.size(); ++i)
      if ((w[i] & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(w.size());
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
      out.insert(w.substr(starts[i], starts[i + 1] - starts[i]));
      // "hat" gives "h", "ha", "a", "at" and "t". Cutting at character starts keeps a multi-byte
      // character in one piece.
      if (i + 2 < starts.size()) out.insert(w.substr(starts[i], starts[i + 2] - starts[i]));
    }
  }
  return out;
}

// A full-text query that means the words literally: each a quoted string, all of them required.
std::string MatchExpression(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += '"';
    for (char c : w) {
      // A quote inside a quoted string is written twice, so 5"x becomes "5""x". The space between
      // strings is an implicit AND in FTS5.
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// The path as an SQLite file URI (which reads '%', '?' and '#' specially).
std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  // "/a b#1" becomes "file:/a%20b%231?immutable=1".
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "?immutable=1";
}

// Owns one prepared statement. Finalizing null does nothing, so Finalize may run again in the
// destructor.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }
  // Before its connection closes: a connection with live statements stays open.
  void Finalize() {
    sqlite3_finalize(s);
    s = nullptr;
  }
};

std::string Column(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  // The byte count is asked for after the text, since fetching the text may convert the value.
  // NULL becomes an empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
           : std::string();
}

SearchRecord ReadRecord(sqlite3_stmt* s, const std::string& kind) {
  SearchRecord r;
  r.kind = kind;
  r.uuid = Column(s, 0);
  r.name = Column(s, 1);
  r.thumbnailUrl = Column(s, 2);
  r.fileUrl = Column(s, 3);
  // With exceptions off, bad JSON gives a discarded value that is not an array, and the record
  // simply has no tags.
  nlohmann::json tags = nlohmann::json::parse(Column(s, 4), nullptr, false);
  if (tags.is_array())
    for (const auto& t : tags)
      if (t.is_string()) r.tags.push_back(t.get<std::string>());
  return r;
}

}  // namespace

struct SearchIndex::Connection {
  sqlite3* db = nullptr;
  Statement byKind, byWords, byPiece;
  std::vector<std::string> kinds;
  ~Connection() {
    // Members are destroyed only after this body has run, so the statements must be finalized by
    // hand; otherwise sqlite3_close would refuse with SQLITE_BUSY and leave the connection open.
    byKind.Finalize(), byWords.Finalize(), byPiece.Finalize();
    sqlite3_close(db);
  }
  // Whatever went wrong last on this connection.
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// A key such as "*Hats*" selects the kind "hats" if the index has it, ignoring ASCII case, and
// returns the stored spelling because the SQL compares exactly. Any other key becomes a list of
// distinct words, which is empty for "" or "***".
SearchIndex::Query SearchIndex::Parse(const std::string& key, const std::vector<std::string>& kinds) {
  Query q;
  if (key.size() >= 3 && key.front() == '*' && key.back() == '*') {
    const std::string inner = Lower(key.substr(1, key.size() - 2));
    for (const std::string& k : kinds)
      if (Lower(k) == inner) {
        q.kind = k;
        return q;
      }
  }
  for (std::string& w : SplitWords(Lower(key)))
    if (std::find(q.words.begin(), q.words.end(), w) == q.words.end()) q.words.push_back(std::move(w));
  return q;
}

bool SearchIndex::Write(const std::string& path, const std::vector<SearchRecord>& records, std::string* error) {
  // The temporary file sits beside the target so that the rename stays within one file system, and
  // the process id keeps two processes from building into the same file.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  // A leftover from an earlier process with the same id would make CREATE TABLE fail.
  fs::remove(temp, ec);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  auto exec = [&](const char* sql) {
    // After the first failure ok stays false and the later steps are skipped, so the calls below
    // need no checks of their own.
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  // Nothing to recover: a failed build is thrown away and never renamed into place.
  exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
  exec("BEGIN");
  exec(kSchema);
  Statement insRecord, insKind, insWords, insPiece;
  auto prepare = [&](Statement& st, const char* sql) {
    ok = ok && sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr) == SQLITE_OK;
  };
  prepare(insRecord,
          "INSERT INTO records(id, kind, pos, uuid, name, thumbnail, file, tags, words) VALUES(?,?,?,?,?,?,?,?,?)");
  prepare(insKind, "INSERT OR IGNORE INTO kinds(name) VALUES(?)");
  prepare(insWords, "INSERT INTO word_index(rowid, text) VALUES(?, ?)");
  prepare(insPiece, "INSERT OR IGNORE INTO pieces(piece, id) VALUES(?, ?)");
  auto run = [&](Statement& st) {
    ok = ok && sqlite3_step(st.s) == SQLITE_DONE;
    // Resetting makes the statement ready for the next record, and clearing keeps old values from
    // leaking into it.
    sqlite3_reset(st.s);
    sqlite3_clear_bindings(st.s);
  };
  auto text = [](Statement& st, int i, const std::string& v) {
    sqlite3_bind_text(st.s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  };
  std::vector<std::pair<std::string, int>> positions;  // next place per kind
  for (size_t i = 0; ok && i < records.size(); ++i) {
    const SearchRecord& r = records[i];
    auto at = std::find_if(positions.begin(), positions.end(), [&](const auto& p) { return p.first == r.kind; });
    // Kinds arriving as a, b, a get positions 0, 0, 1.
    if (at == positions.end()) at = positions.insert(positions.end(), {r.kind, 0});
    std::string words = r.name;
    for (const std::string& t : r.tags) words += ' ' + t;
    words = Lower(words);
    // Ids follow the input order, and word searches sort by id, so the order of `records` is the
    // order of results.
    const sqlite3_int64 id = static_cast<sqlite3_int64>(i) + 1;
    sqlite3_bind_int64(insRecord.s, 1, id);
    text(insRecord, 2, r.kind);
    sqlite3_bind_int(insRecord.s, 3, at->second++);
    text(insRecord, 4, r.uuid);
    text(insRecord, 5, r.name);
    text(insRecord, 6, r.thumbnailUrl);
    text(insRecord, 7, r.fileUrl);
    text(insRecord, 8, nlohmann::json(r.tags).dump());
    text(insRecord, 9, words);
    run(insRecord);
    text(insKind, 1, r.kind);
    run(insKind);
    // Records of other kinds are not entered for word search and are found only by listing their
    // kind.
    if (r.kind != kWordKind) continue;
    sqlite3_bind_int64(insWords.s, 1, id);
    text(insWords, 2, words);
    run(insWords);
    for (const std::string& piece : Pieces(words)) {
      text(insPiece, 1, piece);
      sqlite3_bind_int64(insPiece.s, 2, id);
      run(insPiece);
    }
  }
  // Live statements would make the sqlite3_close below fail.
  insRecord.Finalize(), insKind.Finalize(), insWords.Finalize(), insPiece.Finalize();
  exec("INSERT INTO word_index(word_index) VALUES('optimize')");
  // A new database has user_version 0, which Acquire refuses; this stamp makes the file
  // acceptable.
  exec(("PRAGMA user_version = " + std::to_string(kFormat)).c_str());
  exec("COMMIT");
  // The message belongs to the connection, so it is copied before the close.
  if (!ok && error) *error = db ? sqlite3_errmsg(db) : "cannot create " + temp;
  if (sqlite3_close(db) != SQLITE_OK && ok) {
    ok = false;
    if (error) *error = "cannot close " + temp;
  }
  if (ok) {
    // Reached only after a clean commit and close, so readers find either the previous file or a
    // complete new one under this path.
    fs::rename(temp, path, ec);
    if (ec) {
      ok = false;
      if (error) *error = "cannot rename " + temp + ": " + ec.message();
    }
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

SearchIndex::SearchIndex(std::string path) : path_(std::move(path)) {}
SearchIndex::~SearchIndex() = default;

// Returns null with *status and *error set when no connection can be had. A pooled connection is
// returned without writing either, so the caller's initial values stand.
std::unique_ptr<SearchIndex::Connection> SearchIndex::Acquire(Status* status, std::string* error) {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) {
    *status = Status::Unavailable;
    *error = "no index file";
    return nullptr;
  }
  // From here on the file is there but cannot be used as an index.
  *status = Status::Damaged;
  // SQLite usually hands back a handle even when opening fails; owning it here closes it on every
  // early return. The statements declared below are destroyed before it, as the close requires.
  auto c = std::make_unique<Connection>();
  // Read-only and immutable: the file is replaced whole, never changed in place, so no locks
  // or change checks are needed. Each connection serves one query at a time.
  if (sqlite3_open_v2(FileUri(path_).c_str(), &c->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    *error = c->Error();
    return nullptr;
  }
  Statement version;
  if (sqlite3_prepare_v2(c->db, "PRAGMA user_version", -1, &version.s, nullptr) != SQLITE_OK ||
      sqlite3_step(version.s) != SQLITE_ROW) {
    *error = c->Error();
    return nullptr;
  }
  if (sqlite3_column_int(version.s, 0) != kFormat) {
    *error = "not a search index of this version (format " + std::to_string(sqlite3_column_int(version.s, 0)) + ")";
    return nullptr;
  }
  Statement kinds;
  // Preparing the queries now also shows that their tables exist, so a file with the right format
  // number but other contents is refused here.
  if (sqlite3_prepare_v2(c->db, kByKind, -1, &c->byKind.s, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(c->db, kByWords, -1, &c->byWords.s, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(c->db, kByPiece, -1, &c->byPiece.s, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(c->db, "SELECT name FROM kinds ORDER BY name", -1, &kinds.s, nullptr) != SQLITE_OK) {
    *error = c->Error();
    return nullptr;
  }
  int rc;
  while ((rc = sqlite3_step(kinds.s)) == SQLITE_ROW) c->kinds.push_back(Column(kinds.s, 0));
  if (rc != SQLITE_DONE) {
    *error = c->Error();
    return nullptr;
  }
  *status = Status::Ok;
  return c;
}

void SearchIndex::Release(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  // When the pool is full the connection is not stored, and closes as c is destroyed.
  if (idle_.size() < kMaxIdle) idle_.push_back(std::move(c));
}

SearchIndex::Page SearchIndex::Find(const std::string& key, int page) {
  Page out;
  std::unique_ptr<Connection> c = Acquire(&out.status, &out.error);
  if (!c) return out;
  page = std::clamp(page, 1, kMaxPage);
  const Query q = Parse(key, c->kinds);
  // Stays SQLITE_DONE for a key without words, which therefore gives an empty page and no error.
  int rc = SQLITE_DONE;
  if (!q.kind.empty()) {
    sqlite3_stmt* s = c->byKind.s;
    sqlite3_bind_text(s, 1, q.kind.data(), static_cast<int>(q.kind.size()), SQLITE_TRANSIENT);
    // With 10 records a page, page 3 starts at position 20.
    sqlite3_bind_int(s, 2, (page - 1) * kPageSize);
    sqlite3_bind_int(s, 3, kPageSize);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.records.push_back(ReadRecord(s, q.kind));
    if (rc != SQLITE_DONE) out.error = c->Error();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  } else if (!q.words.empty()) {
    std::vector<std::string> longWords, shortWords;
    // A trigram index cannot match fewer than three characters. The count is of characters, not
    // bytes, so a two-letter word with accents is still short.
    for (const std::string& w : q.words) (CodePoints(w) >= 3 ? longWords : shortWords).push_back(w);
    // Trigrams find the long words; without any, the pieces table finds the longest short one.
    // The rest of the short words are checked on the rows found.
    sqlite3_stmt* s;
    if (!longWords.empty()) {
      s = c->byWords.s;
      const std::string match = MatchExpression(longWords);
      sqlite3_bind_text(s, 1, match.data(), static_cast<int>(match.size()), SQLITE_TRANSIENT);
    } else {
      auto driver = std::max_element(shortWords.begin(), shortWords.end(),
                                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
      s = c->byPiece.s;
      sqlite3_bind_text(s, 1, driver->data(), static_cast<int>(driver->size()), SQLITE_TRANSIENT);
      // Rows found by this piece already contain it. Erasing is fine after the bind, because
      // SQLITE_TRANSIENT made SQLite copy the text.
      shortWords.erase(driver);
    }
    // Counts only rows that pass the short-word check; an OFFSET in the SQL would count rejected
    // rows too and shift the pages.
    int skip = (page - 1) * kPageSize;
    while (static_cast<int>(out.records.size()) < kPageSize && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::string words = Column(s, 5);
      // A short word may match anywhere in the text, so "at" accepts a record named "hat".
      if (!std::all_of(shortWords.begin(), shortWords.end(),
                       [&](const std::string& w) { return words.find(w) != std::string::npos; }))
        continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      out.records.push_back(ReadRecord(s, kWordKind));
    }
    // The loop stops on the size test without another step, leaving rc at SQLITE_ROW, which would
    // be taken for an error below.
    if (rc == SQLITE_ROW) rc = SQLITE_DONE;  // the page is full
    if (rc != SQLITE_DONE) out.error = c->Error();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  if (rc != SQLITE_DONE) {
    out.status = Status::Damaged;
    // Rows read before the failure are discarded, so a damaged index does not yield a partial
    // page.
    out.records.clear();
    return out;  // the connection is dropped, not reused
  }
  // The statement has been reset and its bindings cleared by now, as the next query to take this
  // connection expects.
  Release(std::move(c));
  return out;
}

}  // namespace tailor
