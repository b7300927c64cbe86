#include "engine/io/WebRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

namespace {

// A downloaded picture on its way through the background decoder. The request and the decoder
// share it, so either may go first.
struct TextureJob {
  std::vector<uint8_t> bytes;
  ImageBudget budget;
  DecodeResult decoded;
  std::atomic<bool> ready{false};
  std::atomic<bool> dropped{false};  // its request is gone: nothing to decode for
};

// Pictures fetched at start for screens not shown yet (the lookbook, the tutorial) held the
// first frames back when decoded on them. One worker decodes such pictures at the lowest
// priority, so it takes what the frames leave and never slows them.
class BackgroundDecoder {
 public:
  ~BackgroundDecoder() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      jobs_.clear();  // nobody is left to show them
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Post(std::shared_ptr<TextureJob> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
    for (;;) {
      std::shared_ptr<TextureJob> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (!job->dropped.load()) job->decoded = ImageCodec::Decode(std::span<const uint8_t>(job->bytes), job->budget);
      job->ready.store(true);
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<TextureJob>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

BackgroundDecoder& Decoder() {
  static BackgroundDecoder d;
  return d;
}

}  // namespace

struct WebRequest::Impl {
  std::string url;
  ReplyKind kind = ReplyKind::Text;
  CURL* easy = nullptr;
  bool sent = false;
  bool done = false;
  WebResult result = WebResult::InProgress;
  std::string error;
  long code = 0;
  std::vector<uint8_t> body;
  mutable std::string text;
  mutable bool textBuilt = false;
  TexturePtr texture;
  ImageBudget budget;
  PictureDecode decode = PictureDecode::OnArrival;
  std::shared_ptr<TextureJob> decoding;  // the body, while the decoder has it
  size_t maxBytes = 0;
  size_t received = 0;
  bool tooLarge = false;
  std::string outPath;  // the body goes to this file when set
  FILE* out = nullptr;
  bool ownFile = false;  // created by this request, so removed by it on failure
  std::string writeError;  // why the file could not take the body
  curl_off_t announced = 0;  // Content-Length of the transfer in progress, 0 when unknown
  std::string statusLine;
  char errbuf[CURL_ERROR_SIZE] = {};

  void Finish(CURLcode rc);
  // Takes the decoder's result once it is there; false while it is still decoding.
  bool TakeDecoded();
  void Decoded(DecodeResult& decoded);
  void Fail(WebResult r, std::string message) {
    result = r;
    error = std::move(message);
    done = true;
    DropOutput();
  }
  // Closes the output file; false (with writeError) when its last bytes could not be written.
  bool CloseOutput() {
    if (!out) return writeError.empty();
    const bool ok = std::fclose(out) == 0;
    out = nullptr;
    if (!ok && writeError.empty()) writeError = std::strerror(errno);
    return ok && writeError.empty();
  }
  void DropOutput() {
    CloseOutput();
    if (ownFile) ::unlink(outPath.c_str());
    ownFile = false;
  }
};

namespace {

struct MultiState {
  CURLM* multi = nullptr;
  std::vector<WebRequest::Impl*> active;
  std::vector<WebRequest::Impl*> decoding;  // transfers ended, pictures not decoded yet
  WebRequestOptions options;
};

MultiState& M() {
  static MultiState s;
  return s;
}

// Global set-up must come before the first handle, and call_once runs both just once. The pointer
// is read again on each call, so a replacement made by CloseConnections is picked up.
CURLM* Multi() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    M().multi = curl_multi_init();
  });
  return M().multi;
}

size_t MaxBytesFor(ReplyKind kind, const WebRequestOptions& o) {
  switch (kind) {
    case ReplyKind::Text: return o.maxTextBytes;
    case ReplyKind::Texture: return o.maxTextureBytes;
    case ReplyKind::Bundle: return o.maxBundleBytes;
  }
  return o.maxTextBytes;
}

long DeadlineFor(ReplyKind kind, const WebRequestOptions& o) {
  switch (kind) {
    case ReplyKind::Text: return o.textDeadlineSeconds;
    case ReplyKind::Texture: return o.textureDeadlineSeconds;
    case ReplyKind::Bundle: return o.bundleDeadlineSeconds;
  }
  return o.textDeadlineSeconds;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

const char* ReasonPhrase(long code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// "HTTP/1.1 404 Not Found": the reply's own status line; HTTP/2 has no reason phrase, so the
// usual one is added to keep the text the same over either protocol.
std::string StatusText(const std::string& line, long code) {
  std::string s = line;
  if (s.empty()) s = "HTTP/1.1 " + std::to_string(code);
  // A second space marks a reason phrase: "HTTP/2 404" has one space and becomes "HTTP/2 404 Not
  // Found", while "HTTP/1.1 404 Missing" has two and stays. A code that ReasonPhrase does not list
  // adds nothing.
  size_t sp1 = s.find(' ');
  bool hasReason = sp1 != std::string::npos && s.find(' ', sp1 + 1) != std::string::npos;
  if (!hasReason && *ReasonPhrase(code)) s += std::string(" ") + ReasonPhrase(code);
  return s;
}

std::string ConnectionText(CURLcode rc, const char* detail) {
  const char* what;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: what = "Cannot resolve destination host"; break;
    case CURLE_COULDNT_CONNECT: what = "Cannot connect to destination host"; break;
    case CURLE_OPERATION_TIMEDOUT: what = "Request timeout"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: what = "Unsupported Protocol"; break;
    case CURLE_TOO_MANY_REDIRECTS: what = "Redirect limit exceeded"; break;
    case CURLE_PARTIAL_FILE: what = "Reply cut short"; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: what = "Unable to complete SSL connection"; break;
    default: what = "Connection error"; break;
  }
  std::string s = what;
  // The transfer's own message is preferred; libcurl's general text for rc is used when the buffer
  // is empty.
  std::string d = detail && *detail ? detail : curl_easy_strerror(rc);
  while (!d.empty() && (d.back() == '\n' || d.back() == '\r')) d.pop_back();
  if (!d.empty()) s += " (" + d + ")";
  return s;
}

size_t OnWrite(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* r = static_cast<WebRequest::Impl*>(user);
  size_t n = size * nmemb;
  // Counted here because libcurl's own limit only applies to announced sizes.
  if (n > r->maxBytes - std::min(r->maxBytes, r->received)) {
    r->tooLarge = true;
    return 0;  // any short count makes libcurl abort the transfer
  }
  if (r->out) {
    // Into the file's buffer: the frame pays a copy of what arrived, never a regrowth of all
    // that came before.
    if (std::fwrite(ptr, 1, n, r->out) != n) {
      r->writeError = std::strerror(errno);
      return 0;
    }
  } else {
    r->body.insert(r->body.end(), reinterpret_cast<uint8_t*>(ptr), reinterpret_cast<uint8_t*>(ptr) + n);
  }
  r->received += n;
  return n;
}

size_t OnHeader(char* buf, size_t size, size_t nitems, void* user) {
  auto* r = static_cast<WebRequest::Impl*>(user);
  size_t n = size * nitems;
  // libcurl passes one header line per call, those of redirects included, so the last status line
  // wins and belongs to the final reply. Trailing spaces are cut as well, or "HTTP/2 404 " would
  // look to StatusText as if it had a reason.
  if (n >= 5 && std::memcmp(buf, "HTTP/", 5) == 0) {
    std::string line(buf, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    r->statusLine = line.substr(0, 200);
  }
  return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* r = static_cast<WebRequest::Impl*>(user);
  r->announced = dltotal;
  return 0;
}

}  // namespace

void WebRequest::Impl::Finish(CURLcode rc) {
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  const bool written = CloseOutput();
  if (tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    tooLarge = true;
    body.clear();
    body.shrink_to_fit();
    // Not a passing network fault: asking again would fetch the same oversized reply.
    Fail(WebResult::DataProcessingError,
         "Reply larger than the limit of " + std::to_string(maxBytes) + " bytes");
  } else if (!written) {
    Fail(WebResult::DataProcessingError, "Cannot write the reply to " + outPath + ": " + writeError);
  } else if (rc != CURLE_OK) {
    Fail(WebResult::ConnectionError, ConnectionText(rc, errbuf));
  } else if (code < 200 || code > 299) {
    Fail(WebResult::ProtocolError, StatusText(statusLine, code));
  } else if (kind == ReplyKind::Texture && decode == PictureDecode::OnArrival) {
    DecodeResult decoded = ImageCodec::Decode(std::span<const uint8_t>(body.data(), body.size()), budget);
    Decoded(decoded);
  } else if (kind == ReplyKind::Texture) {
    // The request stays in progress until the decoder is done with it (PollAll looks).
    decoding = std::make_shared<TextureJob>();
    decoding->bytes = std::exchange(body, {});
    decoding->budget = budget;
    Decoder().Post(decoding);
    M().decoding.push_back(this);
  } else {
    result = WebResult::Success;
    done = true;
  }
  curl_multi_remove_handle(Multi(), easy);
  curl_easy_cleanup(easy);
  easy = nullptr;
  auto& a = M().active;
  a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

bool WebRequest::Impl::TakeDecoded() {
  if (!decoding || !decoding->ready.load()) return false;
  const std::shared_ptr<TextureJob> job = std::exchange(decoding, nullptr);
  body = std::move(job->bytes);
  Decoded(job->decoded);
  return true;
}

void WebRequest::Impl::Decoded(DecodeResult& decoded) {
  if (decoded) {
    texture = decoded.texture;
    result = WebResult::Success;
    done = true;
  } else {
    // A sound picture refused for its size is named in the log: its reader may stay silent.
    if (decoded.overBudget) Log::Error("Picture " + url + " skipped: " + decoded.error);
    Fail(WebResult::DataProcessingError, "Failed to decode the image: " + decoded.error);
  }
}

WebRequest::WebRequest(const std::string& url, ReplyKind kind) : impl_(std::make_unique<Impl>()) {
  impl_->url = url;
  impl_->kind = kind;
}

WebRequest::~WebRequest() {
  if (impl_->decoding) {
    impl_->decoding->dropped.store(true);
    auto& d = M().decoding;
    d.erase(std::remove(d.begin(), d.end(), impl_.get()), d.end());
  }
  if (impl_->easy) {
    curl_multi_remove_handle(Multi(), impl_->easy);
    curl_easy_cleanup(impl_->easy);
    auto& a = M().active;
    a.erase(std::remove(a.begin(), a.end(), impl_.get()), a.end());
    impl_->DropOutput();
  }
}

void WebRequest::SetOutputFile(const std::string& path) {
  // A picture is decoded from memory.
  if (!impl_->sent && impl_->kind != ReplyKind::Texture) impl_->outPath = path;
}

const std::string& WebRequest::outputFile() const { return impl_->outPath; }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  return std::shared_ptr<WebRequest>(new WebRequest(url, ReplyKind::Text));
}
std::shared_ptr<WebRequest> WebRequest::GetTexture(const std::string& url, const ImageBudget& budget,
                                                   PictureDecode decode) {
  std::shared_ptr<WebRequest> r(new WebRequest(url, ReplyKind::Texture));
  r->impl_->budget = budget;
  r->impl_->decode = decode;
  return r;
}
std::shared_ptr<WebRequest> WebRequest::GetBundle(const std::string& url) {
  return std::shared_ptr<WebRequest>(new WebRequest(url, ReplyKind::Bundle));
}

// Failures before the transfer starts also go through Fail, so the request is done at once and
// code waiting on it needs no special case.
void WebRequest::SendWebRequest() {
  Impl& r = *impl_;
  if (r.sent) return;
  r.sent = true;
  // Transfers advance in the frame's network phase, before the updates that await them.
  Engine::SetDriver(FramePhase::NetworkPoll, &WebRequest::PollAll);
  // Checked here as well as by libcurl so that no other scheme ever reaches it.
  if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://")) {
    r.Fail(WebResult::ConnectionError, "Unsupported Protocol (only http and https addresses)");
    return;
  }
  if (!r.outPath.empty()) {
    // Created here and only here: an existing file (or a link planted in its place) is refused.
    const int fd = ::open(r.outPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    r.out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!r.out) {
      // Saved first, because close and unlink may change errno.
      const std::string why = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      if (fd >= 0) ::unlink(r.outPath.c_str());
      r.Fail(WebResult::DataProcessingError, "Cannot create " + r.outPath + ": " + why);
      return;
    }
    // Set only once the file is this request's own, so that the failure above cannot delete a file
    // that was already there.
    r.ownFile = true;
    std::setvbuf(r.out, nullptr, _IOFBF, 256 * 1024);
  }
  CURLM* multi = Multi();
  const WebRequestOptions& o = M().options;
  r.maxBytes = MaxBytesFor(r.kind, o);
  r.easy = curl_easy_init();
  if (!multi || !r.easy) {
    if (r.easy) curl_easy_cleanup(r.easy);
    r.easy = nullptr;
    r.Fail(WebResult::ConnectionError, "Connection error (cannot start a transfer)");
    return;
  }
  CURL* e = r.easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.stallTimeoutSeconds);
  // libcurl reads a timeout of 0 as no limit, so the deadline is raised to at least one second: 0
  // gives 1000 ms, 30 gives 30000 ms.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, DeadlineFor(r.kind, o)) * 1000L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
  // Refuses an announced oversize before its body is fetched; OnWrite catches the replies that
  // announce no size.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &r);
  // libcurl calls OnProgress only with this switched off.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errbuf);
  // PollAll gets from an ended handle back to its request through this pointer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    curl_easy_cleanup(e);
    r.easy = nullptr;
    r.Fail(WebResult::ConnectionError, "Connection error (cannot start a transfer)");
    return;
  }
  M().active.push_back(&r);
}

bool WebRequest::isDone() const { return impl_->done; }
WebResult WebRequest::result() const { return impl_->result; }
const std::string& WebRequest::error() const { return impl_->error; }
long WebRequest::responseCode() const { return impl_->code; }
bool WebRequest::overLimit() const { return impl_->done && impl_->tooLarge; }
size_t WebRequest::bytesReceived() const { return impl_->received; }
const std::string& WebRequest::url() const { return impl_->url; }
ReplyKind WebRequest::kind() const { return impl_->kind; }
const std::vector<uint8_t>& WebRequest::data() const { return impl_->body; }
TexturePtr WebRequest::texture() const { return impl_->texture; }

// Until success the value is a plain ratio, so 50 of 200 announced bytes give 0.25. An unknown
// size gives 0, which also avoids dividing by zero.
float WebRequest::downloadProgress() const {
  const Impl& r = *impl_;
  if (r.result == WebResult::Success) return 1.0f;
  if (r.announced <= 0) return 0.0f;
  double p = static_cast<double>(r.received) / static_cast<double>(r.announced);
  return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

const std::string& WebRequest::text() const {
  const Impl& r = *impl_;
  // Converted once, at the first call after the request is done, and cached in mutable fields.
  // Before that the string stays empty, since caching it early would freeze a partial reply.
  if (!r.textBuilt && r.done) {
    r.text.assign(r.body.begin(), r.body.end());
    r.textBuilt = true;
  }
  return r.text;
}

std::vector<uint8_t> WebRequest::TakeData() {
  // Drops the cached text, so that a later text() matches the emptied body instead of the old
  // reply.
  impl_->textBuilt = false;
  impl_->text.clear();
  return std::exchange(impl_->body, {});
}

void WebRequest::SetCaFile(const std::string& path) { M().options.caFile = path; }
void WebRequest::SetOptions(const WebRequestOptions& options) { M().options = options; }
WebRequestOptions WebRequest::Options() { return M().options; }
size_t WebRequest::ActiveCount() { return M().active.size() + M().decoding.size(); }

void WebRequest::PollAll() {
  auto& d = M().decoding;
  d.erase(std::remove_if(d.begin(), d.end(), [](Impl* r) { return r->TakeDecoded(); }), d.end());
  if (!d.empty()) Engine::PollSoon();
  if (M().active.empty()) return;
  Engine::PollSoon();  // replies arrive on the network's time, not the frame's
  CURLM* multi = Multi();
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message dies with its handle, so take what Finish needs first.
    CURL* easy = msg->easy_handle;
    CURLcode rc = msg->data.result;
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    if (auto* r = reinterpret_cast<Impl*>(priv)) r->Finish(rc);
  }
}

// The easy handles are removed before the multi handle they belong to is cleaned up. The list is
// cleared after the loop, as erasing inside it would break the iteration.
void WebRequest::CloseConnections() {
  MultiState& m = M();
  if (!m.multi) return;
  for (Impl* r : m.active) {
    curl_multi_remove_handle(m.multi, r->easy);
    curl_easy_cleanup(r->easy);
    r->easy = nullptr;
    r->Fail(WebResult::ConnectionError, "Connection error (cancelled)");
  }
  m.active.clear();
  // Cleaning up the multi handle is libcurl's way to close its connection cache.
  curl_multi_cleanup(m.multi);
  // Multi() creates a handle only once, so the replacement has to be made here for later requests
  // to run.
  m.multi = curl_multi_init();
}

}  // namespace tailor
