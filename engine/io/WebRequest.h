#pragma once
// Single HTTP(S) GET requests run by one shared libcurl multi handle. Nothing blocks:
// PollAll(), called once per frame, moves every transfer on, and a step routine waits for one
// with `co_await Await(*request)`. Transfers run on the main thread; so does the decoding of a
// picture, unless it is asked for in the background (see PictureDecode).
//
//   auto req = WebRequest::Get(url);
//   req->SendWebRequest();
//   co_await Await(*req);
//   if (req->result() != WebResult::Success) Log::Error(req->error());
//
// Only http and https are spoken (redirects included, at most a few); TLS peers are verified;
// a reply larger than its kind's limit fails instead of growing without bound, and a request
// still running at its kind's deadline fails as a timeout however its peer trickles.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// What the reply is for; each kind has its own size limit and decoding.
enum class ReplyKind { Text, Texture, Bundle };

// Where a picture reply is decoded: on the frame that sees it arrive, or by one background
// worker at the lowest priority, which takes only what the frames leave (pictures fetched
// ahead for screens not shown yet). Either way the request is done once the picture is decoded.
enum class PictureDecode { OnArrival, InBackground };

struct WebRequestOptions {
  long connectTimeoutSeconds = 15;
  // A transfer slower than 1 byte/s for this long is abandoned (a stalled peer).
  long stallTimeoutSeconds = 20;
  // The whole request, from the connection to the last byte, by kind: small replies get
  // seconds, the bundle minutes (64 MB at about 110 KB/s).
  long textDeadlineSeconds = 30;
  long textureDeadlineSeconds = 60;
  long bundleDeadlineSeconds = 600;
  long maxRedirects = 5;
  size_t maxTextBytes = 4u << 20;       // JSON and plain text
  size_t maxTextureBytes = 32u << 20;   // encoded images
  size_t maxBundleBytes = 64u << 20;    // content bundles: the sample content is a few MB
  std::string caFile;                   // empty: the system's trust store
};

class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(const std::string& url);         // text / bytes
  // A decoded image within `budget`; one over it fails as a data-processing error (logged).
  static std::shared_ptr<WebRequest> GetTexture(const std::string& url, const ImageBudget& budget = {},
                                                PictureDecode decode = PictureDecode::OnArrival);
  static std::shared_ptr<WebRequest> GetBundle(const std::string& url);   // large binary
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Before sending a text or bundle request: the body goes to a new file at `path` (which must
  // not exist) as it arrives, instead of into memory; data() stays empty. The file is left to
  // the caller when the request succeeds and removed otherwise.
  void SetOutputFile(const std::string& path);
  const std::string& outputFile() const;

  // Starts the transfer; a second call does nothing. A request dropped before it is done is
  // cancelled.
  void SendWebRequest();
  bool Ready() const { return isDone(); }

  bool isDone() const;
  WebResult result() const;
  const std::string& error() const;
  float downloadProgress() const;  // 0..1; 1 once succeeded
  long responseCode() const;
  // True when the reply failed for being larger than its kind's limit: asking again would only
  // fetch the same oversized reply.
  bool overLimit() const;
  // Body bytes taken in so far (what the transfer has cost).
  size_t bytesReceived() const;
  const std::string& url() const;
  ReplyKind kind() const;

  const std::string& text() const;
  const std::vector<uint8_t>& data() const;
  TexturePtr texture() const;  // Texture requests only; null unless succeeded
  // Hands the body over without a copy (the request keeps an empty one).
  std::vector<uint8_t> TakeData();

  // Settings for the requests sent after the call.
  static void SetCaFile(const std::string& path);
  static void SetOptions(const WebRequestOptions& options);
  static WebRequestOptions Options();

  // Moves every transfer on and hands over the pictures decoded since; once per frame.
  static void PollAll();
  // Requests not done yet: transfers running, and pictures still being decoded.
  static size_t ActiveCount();
  // Ends every transfer still running (each fails as cancelled) and closes the connections kept
  // for reuse, so that a server they talk to sees them go at once (e.g. before it stops).
  static void CloseConnections();

  struct Impl;

 private:
  WebRequest(const std::string& url, ReplyKind kind);
  std::unique_ptr<Impl> impl_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace tailor
