// Real transfers against the content server and a raw-socket server that misbehaves.
#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "content_server/ContentServer.h"
#include "e2e/NetFixtures.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/io/ImageCodec.h"

namespace tailor {
namespace {

using namespace nettest;

// Runs real HTTP transfers over loopback and checks how their outcomes are reported: result, error
// text, body and the count of active requests. Tests on this fixture fetch files they write under
// a temporary root that a ContentServer serves, while faults come from a FaultServer whose handler
// writes raw bytes to the socket. A request is created, sent and then advanced by polling, either
// directly with PollAll, through Fetch or Drive, or by the engine's frame. Options and the active
// count are static on WebRequest, so a setting or request left behind by one test would reach the
// next.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("web");
    WriteFile(root / "resources/hello.txt", "hello tailor");
    port = server.Start(root.string());
    ASSERT_GT(port, 0);
  }
  // The server stops first, so that it is no longer serving from the directory when that is
  // removed.
  void TearDown() override {
    server.Stop();
    fs::remove_all(root);
  }
  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

  fs::path root;
  ContentServer server;
  int port = 0;
  OptionsGuard options;
};

TEST_F(WebRequestTest, TextReplySucceeds) {
  auto r = Fetch(Url("/resources/hello.txt"));
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), "hello tailor");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->downloadProgress(), 1.0f);
  EXPECT_TRUE(r->error().empty());
  // The handle r is still held here, so the count covers requests in flight and not the objects
  // that exist.
  EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, LargeBinaryReplyArrivesIntact) {
  std::string big(3u << 20, '\0');
  // The byte depends on its position, so a block that is lost, repeated or put in the wrong place
  // shows up in the comparison below, which a constant fill would hide.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  WriteFile(root / "resources/big.bin", big);
  auto r = Fetch(Url("/resources/big.bin"), ReplyKind::Bundle);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  ASSERT_EQ(r->data().size(), big.size());
  // The body holds uint8_t and the file text holds char, which may be signed. Without the cast a
  // byte 0xFF would compare as -1 against 255 and fail.
  EXPECT_TRUE(std::equal(big.begin(), big.end(), r->data().begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
  // One byte over the bundle limit fails.
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  // The same 3,145,728-byte file is fetched again under a limit of 3,145,727, so nothing but the
  // limit can explain the changed result.
  o.maxBundleBytes = big.size() - 1;
  WebRequest::SetOptions(o);
  EXPECT_EQ(Fetch(Url("/resources/big.bin"), ReplyKind::Bundle)->result(), WebResult::DataProcessingError);
}

TEST_F(WebRequestTest, MissingFileIsProtocolErrorWithStatusLine) {
  auto r = Fetch(Url("/resources/nothing-here.txt"));
  EXPECT_EQ(r->result(), WebResult::ProtocolError);
  EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r->responseCode(), 404);
}

TEST_F(WebRequestTest, NotSentRequestIsNeverReady) {
  auto r = WebRequest::Get(Url("/resources/hello.txt"));
  // Polling alone must not start a request: without SendWebRequest it stays InProgress however
  // often PollAll runs.
  for (int i = 0; i < 20; ++i) WebRequest::PollAll();
  EXPECT_FALSE(r->Ready());
  EXPECT_EQ(r->result(), WebResult::InProgress);
}

TEST_F(WebRequestTest, RedirectToHttpIsFollowed) {
  // Built before the redirector, whose handler captures it by reference, so it is destroyed after
  // the server that uses it.
  std::string target = Url("/resources/hello.txt");
  FaultServer redirector([&](int fd, const std::string&, const std::atomic<bool>&) {
    FaultServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
  });
  auto r = Fetch(redirector.Url("/go"));
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), "hello tailor");
}

TEST_F(WebRequestTest, TextureReplyIsDecoded) {
  // The sides differ, so swapped width and height would show. The two marked pixels sit in
  // opposite corners, so a flip on one side of the round trip would move them, and the alpha of
  // 128 shows whether partial transparency survives.
  Texture t(3, 2);
  t.SetPixel32(0, 0, {255, 0, 0, 255});
  t.SetPixel32(2, 1, {0, 0, 255, 128});
  auto png = ImageCodec::EncodePng(t);
  ASSERT_FALSE(png.empty());
  WriteFile(root / "resources/img.png", std::string(png.begin(), png.end()));

  auto r = Fetch(Url("/resources/img.png"), ReplyKind::Texture);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  ASSERT_TRUE(r->texture());
  EXPECT_EQ(r->texture()->Width(), 3);
  EXPECT_EQ(r->texture()->Height(), 2);
  EXPECT_EQ(r->texture()->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(r->texture()->GetPixel32(2, 1), (Color32{0, 0, 255, 128}));
}

TEST_F(WebRequestTest, TextureReplyThatIsNoImageIsDataProcessingError) {
  // The transfer itself succeeds, as the file exists and is plain text, so the failure can come
  // only from decoding.
  auto r = Fetch(Url("/resources/hello.txt"), ReplyKind::Texture);
  EXPECT_EQ(r->result(), WebResult::DataProcessingError);
  EXPECT_FALSE(r->texture());
  EXPECT_FALSE(r->error().empty());
  // A texture address that is missing stays a protocol error, not a decoding one.
  auto missing = Fetch(Url("/resources/none.png"), ReplyKind::Texture);
  EXPECT_EQ(missing->result(), WebResult::ProtocolError);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
}

// A picture's request hands over what decoding the same bytes on the spot gives (pixels, size,
// refusal and its text), decoded on arrival or in the background alike; it keeps the body, and
// is never done before its outcome is there.
TEST_F(WebRequestTest, TexturesDecodedInTheBackgroundMatchADecodeOfTheSameBytes) {
  // Makes a PNG whose neighbouring pixels differ widely, so that misplaced rows or columns change
  // the comparison. Alpha is 64 plus a remainder below 192, which keeps it within 64 to 255 and
  // never fully transparent.
  auto noise = [](int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
        t.SetPixel32(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(64 + (v >> 24) % 192)});
      }
    return ImageCodec::EncodePng(t);
  };
  const std::vector<uint8_t> large = noise(900, 700), small = noise(5, 3);
  ImageBudget tight;
  // Both sides of the 900 by 700 picture exceed 512, so the same bytes that decode in the first
  // case are refused in the third.
  tight.maxSide = 512;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageBudget budget;
    WebResult result;
  };
  const std::vector<Case> cases = {
      {"large", large, {}, WebResult::Success},
      {"small", small, {}, WebResult::Success},
      {"over budget", large, tight, WebResult::DataProcessingError},
      {"no image", std::vector<uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g'}, {}, WebResult::DataProcessingError},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string path = "/resources/pic" + std::to_string(i) + ".png";
    // The leading slash is dropped because joining a path with an absolute one discards the left
    // side, and the file would then land outside root.
    WriteFile(root / path.substr(1), std::string(c.bytes.begin(), c.bytes.end()));
    // The yardstick: a direct decode of the same bytes under the same budget supplies the expected
    // pixels, or the expected refusal text.
    const DecodeResult here = ImageCodec::Decode(std::span<const uint8_t>(c.bytes), c.budget);
    // Several at once, as at start, so that some wait in the decoder's queue; the first is
    // decoded on arrival.
    std::vector<WebRequestPtr> reqs;
    for (int k = 0; k < 3; ++k) {
      reqs.push_back(WebRequest::GetTexture(Url(path), c.budget, k == 0 ? PictureDecode::OnArrival : PictureDecode::InBackground));
      reqs.back()->SendWebRequest();
    }
    for (int polls = 0; polls < 3000; ++polls) {
      bool all = true;
      for (const auto& r : reqs) {
        if (r->isDone()) {
          // Checked on each pass and not just at the end, so a request that reports done before
          // its picture is attached is caught in that moment. Success and a present texture must
          // go together.
          EXPECT_EQ(r->result() == WebResult::Success, r->texture() != nullptr) << c.name;
        }
        all = all && r->isDone();
      }
      if (all) break;
      WebRequest::PollAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& r : reqs) {
      ASSERT_TRUE(r->isDone()) << c.name;
      EXPECT_EQ(r->result(), c.result) << c.name << ": " << r->error();
      // The body stays available even when decoding fails, unlike a reply over the size limit,
      // whose data is emptied.
      EXPECT_EQ(r->data(), c.bytes) << c.name;
      if (c.result != WebResult::Success) {
        EXPECT_FALSE(r->texture()) << c.name;
        EXPECT_EQ(r->error(), "Failed to decode the image: " + here.error) << c.name;
        continue;
      }
      ASSERT_TRUE(r->texture() && here.texture) << c.name;
      EXPECT_EQ(r->texture()->Width(), here.texture->Width()) << c.name;
      EXPECT_EQ(r->texture()->Height(), here.texture->Height()) << c.name;
      EXPECT_EQ(r->texture()->GetPixels32(), here.texture->GetPixels32()) << c.name;
    }
    // All three handles are still in scope, so the count reaches zero because the requests
    // finished and not because they were dropped.
    EXPECT_EQ(WebRequest::ActiveCount(), 0u) << c.name;
  }
}

// A picture request dropped once its transfer has ended (its picture queued or being decoded)
// is forgotten at once; the decoding left behind touches nothing of it, and later requests
// are served as before.
TEST_F(WebRequestTest, DroppingAPictureRequestWhileItDecodesForgetsIt) {
  // At 1500 by 1500 the picture has 2.25 million pixels, which gives the decoder enough work for
  // requests to be dropped while it is still busy or has some queued.
  Texture t(1500, 1500);
  for (int y = 0; y < 1500; ++y)
    for (int x = 0; x < 1500; ++x) t.SetPixel32(x, y, {uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y), 255});
  const auto png = ImageCodec::EncodePng(t);
  WriteFile(root / "resources/big.png", std::string(png.begin(), png.end()));
  // Decodes left over from one round may still be running when the next round sends its requests,
  // so the rounds also test that the two do not mix.
  for (int round = 0; round < 3; ++round) {
    {
      std::vector<WebRequestPtr> reqs;
      for (int k = 0; k < 4; ++k) {
        reqs.push_back(WebRequest::GetTexture(Url("/resources/big.png"), {}, PictureDecode::InBackground));
        reqs.back()->SendWebRequest();
      }
      // Until every body is in: the transfers are over and the pictures wait for the decoder.
      for (int polls = 0; polls < 3000; ++polls) {
        bool in = true;
        // Waits on the bytes received and not on isDone, because a picture request is done only
        // after decoding, and by then there would be nothing left to interrupt.
        for (const auto& r : reqs) in = in && r->bytesReceived() == png.size();
        if (in) break;
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      for (const auto& r : reqs) ASSERT_EQ(r->bytesReceived(), png.size());
    }
    // Read straight after the scope has destroyed the handles and before any poll, so the requests
    // must leave the active count on destruction.
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    // These polls give results of the abandoned decodes a chance to be delivered while their
    // requests no longer exist.
    for (int i = 0; i < 20; ++i) WebRequest::PollAll();
  }
  auto after = Fetch(Url("/resources/big.png"), ReplyKind::Texture);
  ASSERT_EQ(after->result(), WebResult::Success) << after->error();
  EXPECT_EQ(after->texture()->GetPixels32(), t.GetPixels32());
}

// ---- faults from a raw server -------------------------------------------------------------------

struct FaultCase {
  // Also used as the suffix of the generated test name, so it must be unique and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string reply;       // written as is, then the connection is closed
  WebResult result;
  std::string errorStart;  // the error text begins with this
};

class WebFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  OptionsGuard options;
};

TEST_P(WebFaultTest, EndsWithTheExpectedResult) {
  const FaultCase& c = GetParam();
  WebRequestOptions o = WebRequest::Options();
  // The 5000-byte bodies of the over-limit cases exceed this, while the other replies stay well
  // below it.
  o.maxTextBytes = 1000;
  WebRequest::SetOptions(o);
  std::string reply = c.reply;
  FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>&) { FaultServer::Send(fd, reply); });
  // The path matters for RedirectLoop, whose Location is /loop and so leads back to the same
  // address. The handler ignores the path, so the other cases are unaffected.
  auto r = Fetch(fault.Url("/loop"));
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), c.result) << r->error();
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  // An empty errorStart therefore accepts whatever text the request gives.
  EXPECT_EQ(r->error().rfind(c.errorStart, 0), 0u) << r->error();
  if (c.result == WebResult::DataProcessingError) {
    EXPECT_TRUE(r->data().empty());
  }
}

// This length is repeated in the replies below, as Content-Length 5000 and as the chunk size 1388
// in hex (4096 + 768 + 128 + 8 = 5000), so the three must change together.
const std::string kBig(5000, 'x');

// The truncated cases announce more than they send: 10 of 100 bytes, and 3 of a chunk of hex 10,
// which is 16. GarbageBytes passes its length of 15 because the leading zero byte would otherwise
// end the string at once. The over-limit body comes with a length, without one and in chunks, so
// the limit must hold both for an announced size and for bytes counted as they arrive.
// NoReasonPhrase expects the phrase to be filled in from the status code.
INSTANTIATE_TEST_SUITE_P(
    Replies, WebFaultTest,
    ::testing::Values(
        FaultCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops",
                  WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
        FaultCase{"NoReasonPhrase", "HTTP/1.1 503\r\nContent-Length: 0\r\n\r\n", WebResult::ProtocolError,
                  "HTTP/1.1 503 Service Unavailable"},
        FaultCase{"TruncatedBody", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b",
                  WebResult::ConnectionError, "Reply cut short"},
        FaultCase{"TruncatedChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc",
                  WebResult::ConnectionError, ""},
        FaultCase{"GarbageBytes", std::string("\x00\x13garbage\r\n\r\n\xff\xfe", 15), WebResult::ConnectionError, ""},
        FaultCase{"EmptyReply", "", WebResult::ConnectionError, ""},
        FaultCase{"RedirectToFtp", "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n",
                  WebResult::ConnectionError, "Unsupported Protocol"},
        FaultCase{"RedirectToFile", "HTTP/1.1 301 Moved\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n",
                  WebResult::ConnectionError, "Unsupported Protocol"},
        FaultCase{"RedirectLoop", "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n",
                  WebResult::ConnectionError, "Redirect limit exceeded"},
        FaultCase{"OverLimitAnnounced", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + kBig,
                  WebResult::DataProcessingError, "Reply larger than the limit"},
        FaultCase{"OverLimitUnannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kBig,
                  WebResult::DataProcessingError, "Reply larger than the limit"},
        FaultCase{"OverLimitChunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + kBig + "\r\n0\r\n\r\n",
                  WebResult::DataProcessingError, "Reply larger than the limit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebRequestLimits, RedirectsStopAtFive) {
  // Atomic because the handler counts on the server's side while the test's own thread is driving
  // the request.
  std::atomic<int> hops{0};
  FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>&) {
    ++hops;
    // The location is relative, so each hop returns to this handler and is counted. The sixth
    // reply is a redirect too, but it is not followed.
    FaultServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n");
  });
  auto r = Fetch(fault.Url("/start"));
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(hops.load(), 6);  // the first request and five redirects
}

TEST(WebRequestLimits, ReplyAtTheLimitIsAccepted) {
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  o.maxTextBytes = 1000;
  WebRequest::SetOptions(o);
  std::string body(1000, 'y');
  FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>&) {
    // With no Content-Length the body ends when the connection closes, so the limit is applied to
    // counted bytes. Exactly 1000 must pass, which makes the limit inclusive.
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
  });
  auto r = Fetch(fault.Url());
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), body);
}

TEST(WebRequestLimits, StalledPeerTimesOut) {
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  o.stallTimeoutSeconds = 1;
  WebRequest::SetOptions(o);
  // Silent after the request, and silent in the middle of a body.
  for (std::string start : {std::string(), std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf")}) {
    FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>& stopping) {
      FaultServer::Send(fd, start);
      // Keeps the connection open without sending. If the handler returned, the connection would
      // close and the request would end as a cut-short reply instead of a timeout.
      FaultServer::HoldOpen(stopping);
    });
    auto r = Fetch(fault.Url());
    ASSERT_TRUE(r->isDone()) << "prefix: " << start;
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error().rfind("Request timeout", 0), 0u) << r->error();
  }
}

// A peer that sends two bytes every half second never trips the stall rule (1 byte/s); only
// the request's own deadline ends it.
TEST(WebRequestLimits, ATricklingPeerMeetsTheDeadlineOfItsKind) {
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  // The trickle averages 4 bytes a second, above the stall rule's rate. Both kinds of timeout
  // share the same error prefix, so it is this rate that ties the result to the deadlines below.
  o.stallTimeoutSeconds = 2;
  o.textDeadlineSeconds = 1;
  o.textureDeadlineSeconds = 1;
  o.bundleDeadlineSeconds = 2;
  WebRequest::SetOptions(o);
  struct Case {
    const char* name;
    ReplyKind kind;
    std::string head;  // sent at once, then the trickle
  };
  const Case cases[] = {
      {"text reply trickling its body", ReplyKind::Text, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
      {"text reply trickling its headers", ReplyKind::Text, "HTTP/1.1 200 OK\r\n"},
      {"picture trickling its body", ReplyKind::Texture, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
      {"bundle trickling its body", ReplyKind::Bundle, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A head without the blank line leaves the header section open. The trickle then extends one
    // unfinished header line with X: again and again, so the body never starts.
    const bool headers = c.head.find("\r\n\r\n") == std::string::npos;
    FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>& stopping) {
      FaultServer::Send(fd, c.head);
      // Up to 200 rounds of half a second make 100 seconds, far past the deadlines of 1 and 2
      // seconds, and the 400 bytes sent never complete the announced 100000.
      for (int i = 0; i < 200 && !stopping; ++i) {
        FaultServer::Send(fd, headers ? "X:" : "ab");
        // The half second is slept in steps of 10 ms so that the handler notices stopping quickly
        // and the server's shutdown is not held up.
        for (int k = 0; k < 50 && !stopping; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    auto r = Fetch(fault.Url(), c.kind);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error().rfind("Request timeout", 0), 0u) << r->error();
  }
}

// A body written to a file arrives there whole; a failed one leaves no file, and a file that
// is already there is neither used nor touched.
TEST_F(WebRequestTest, ABodyStreamedToAFileIsKeptOnlyWhenTheRequestSucceeds) {
  std::string big(2u << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 11);
  WriteFile(root / "resources/big.bin", big);
  FaultServer cut([&](int fd, const std::string&, const std::atomic<bool>&) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(100, 'x'));
  });
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  // Set to exactly the size of big.bin, so that file still passes while over.bin, one byte longer,
  // is refused.
  o.maxBundleBytes = big.size();
  WebRequest::SetOptions(o);
  WriteFile(root / "resources/over.bin", big + "!");
  const fs::path out = root / "out";
  fs::create_directories(out);
  WriteFile(out / "taken", "someone else's");
  struct Case {
    const char* name;
    std::string url;
    std::string file;
    WebResult result;
  };
  const Case cases[] = {
      {"whole body", Url("/resources/big.bin"), "a", WebResult::Success},
      {"missing", Url("/resources/none.bin"), "b", WebResult::ProtocolError},
      {"over the limit", Url("/resources/over.bin"), "c", WebResult::DataProcessingError},
      {"cut short", cut.Url("/x"), "d", WebResult::ConnectionError},
      {"file already there", Url("/resources/big.bin"), "taken", WebResult::DataProcessingError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = WebRequest::GetBundle(c.url);
    // The output file is named before sending, so the body can go to disk from its first byte.
    r->SetOutputFile((out / c.file).string());
    r->SendWebRequest();
    ASSERT_TRUE(Drive(*r));
    EXPECT_EQ(r->result(), c.result) << r->error();
    // Holds for the successful case as well: the body goes to the file and is not kept in memory
    // too.
    EXPECT_TRUE(r->data().empty());
    if (c.result == WebResult::Success) {
      EXPECT_EQ(r->downloadProgress(), 1.0f);
      // The comparison is made inside EXPECT_TRUE, so a mismatch does not print two strings of 2
      // MiB.
      EXPECT_TRUE(ReadFile(out / c.file) == big);
    } else if (c.file != "taken") {
      EXPECT_FALSE(fs::exists(out / c.file));
    }
  }
  EXPECT_EQ(ReadFile(out / "taken"), "someone else's");
}

TEST(WebRequestLimits, ConnectTimesOutWhenTheListenerNeverAnswers) {
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  o.connectTimeoutSeconds = 1;
  o.stallTimeoutSeconds = 60;  // so that only the connect limit can end it
  WebRequest::SetOptions(o);
  // A listener that never accepts: once its backlog is full, further handshakes get no answer.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which lets the system choose a free one; getsockname reads it back after
  // the bind.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because connect would otherwise hang on the first filler that finds the
    // backlog full.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(fd);
  }
  auto r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/x");
  // The fillers are closed only after the fetch, since they must occupy the backlog for as long as
  // it tries to connect.
  for (int fd : fillers) ::close(fd);
  ::close(listener);
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error().rfind("Request timeout", 0), 0u) << r->error();
}

TEST(WebRequestLimits, RefusedConnectionIsConnectionError) {
  int port;
  {
    // Exists only to obtain a port number. Leaving the block destroys the server, so nothing
    // listens on that port when the fetch connects.
    FaultServer gone([](int, const std::string&, const std::atomic<bool>&) {});
    port = gone.port();
  }
  auto r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/x");
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error().rfind("Cannot connect to destination host", 0), 0u) << r->error();
}

TEST(WebRequestLimits, OtherSchemesFailWithoutTouchingTheNetwork) {
  // The last two entries have no scheme at all and are refused in the same way as a scheme that is
  // not supported.
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "127.0.0.1/x", ""}) {
    auto r = WebRequest::Get(url);
    r->SendWebRequest();
    EXPECT_TRUE(r->Ready()) << url;  // at once, without a poll
    EXPECT_EQ(r->result(), WebResult::ConnectionError) << url;
    EXPECT_EQ(r->error().rfind("Unsupported Protocol", 0), 0u) << url;
  }
  EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST(WebRequestProgress, FollowsTheBodyAndReachesOne) {
  std::atomic<bool> release{false};
  FaultServer fault([&](int fd, const std::string&, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(250, 'a'));
    // Holds back the last 750 bytes until the test has seen the partial progress. The cap of 2000
    // waits of 5 ms, about 10 seconds, lets the handler end even if release is never set.
    for (int i = 0; i < 2000 && !release && !stopping; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FaultServer::Send(fd, std::string(750, 'b'));
  });
  auto r = WebRequest::Get(fault.Url());
  r->SendWebRequest();
  EXPECT_EQ(r->downloadProgress(), 0.0f);
  for (int i = 0; i < 2000 && r->downloadProgress() < 0.25f && !r->isDone(); ++i) {
    WebRequest::PollAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(r->isDone());
  // 250 of the announced 1000 bytes have arrived, and the rest cannot come before release is set,
  // so the value is steady here.
  EXPECT_FLOAT_EQ(r->downloadProgress(), 0.25f);
  release = true;
  ASSERT_TRUE(Drive(*r));
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->downloadProgress(), 1.0f);
  EXPECT_EQ(r->data().size(), 1000u);
}

TEST(WebRequestLifetime, DroppingAnActiveRequestCancelsIt) {
  FaultServer fault([](int fd, const std::string&, const std::atomic<bool>& stopping) {
    // Sends 4 of 50 announced bytes, so neither request can finish by itself and both still count
    // as active when one is dropped.
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nsome");
    FaultServer::HoldOpen(stopping);
  });
  auto keep = WebRequest::Get(fault.Url());
  keep->SendWebRequest();
  {
    auto dropped = WebRequest::Get(fault.Url());
    dropped->SendWebRequest();
    for (int i = 0; i < 20; ++i) WebRequest::PollAll();
    EXPECT_EQ(WebRequest::ActiveCount(), 2u);
  }
  EXPECT_EQ(WebRequest::ActiveCount(), 1u);
  for (int i = 0; i < 20; ++i) WebRequest::PollAll();  // must not touch the dropped one
  keep.reset();
  EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

// Waits (at most about 10 s) until the peer closes `fd`; false if it sends or the server stops.
bool PeerCloses(int fd, const std::atomic<bool>& stopping) {
  for (int i = 0; i < 1000 && !stopping; ++i) {
    pollfd p{fd, POLLIN, 0};
    // A timeout gives 0 and a failed poll gives -1; both lead to another try, which also rechecks
    // stopping about every 10 ms.
    if (::poll(&p, 1, 10) <= 0) continue;
    char b;
    // recv returns 0 only for an orderly close. A byte received gives 1 and a connection error
    // gives -1, and both count as not closed.
    return ::recv(fd, &b, 1, 0) == 0;
  }
  return false;
}

TEST(WebRequestLifetime, ClosingConnectionsEndsIdleAndActiveOnesAtOnce) {
  struct Case {
    const char* name;
    const char* reply;  // what the server sends before it waits for the client to hang up
    WebResult result;
    const char* error;
  };
  const Case cases[] = {
      // Done and kept for reuse: the server would otherwise wait out its keep-alive time.
      {"idle", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", WebResult::Success, ""},
      {"in progress", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nsome", WebResult::ConnectionError,
       "Connection error (cancelled)"},
  };
  for (const Case& c : cases) {
    std::atomic<int> closedByPeer{0};
    FaultServer server([&](int fd, const std::string&, const std::atomic<bool>& stopping) {
      FaultServer::Send(fd, c.reply);
      if (PeerCloses(fd, stopping)) ++closedByPeer;
    });
    auto r = WebRequest::Get(server.Url());
    r->SendWebRequest();
    if (c.result == WebResult::Success) {
      ASSERT_TRUE(Drive(*r)) << c.name;
    } else {
      // In progress: part of the body has arrived (on the network's time, so the wait is real).
      for (int i = 0; i < 2000 && r->downloadProgress() <= 0; ++i) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_GT(r->downloadProgress(), 0.0f) << c.name;
      ASSERT_FALSE(r->isDone()) << c.name;
    }
    // No poll follows before the checks, so an active request must be ended inside this call. The
    // finished one must keep its Success and its empty error.
    WebRequest::CloseConnections();
    EXPECT_TRUE(r->isDone()) << c.name;
    EXPECT_EQ(r->result(), c.result) << c.name;
    EXPECT_EQ(r->error(), c.error) << c.name;
    EXPECT_EQ(WebRequest::ActiveCount(), 0u) << c.name;
    // Only sleeps, without polling, so the server has to see the hang-up as a result of
    // CloseConnections alone.
    for (int i = 0; i < 1000 && closedByPeer == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(closedByPeer, 1) << c.name;
    // Requests after it start afresh.
    auto again = WebRequest::Get(server.Url());
    again->SendWebRequest();
    // A second connection at the server shows that the new request did not reuse the closed one.
    for (int i = 0; i < 2000 && server.connections() < 2; ++i) {
      WebRequest::PollAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.connections(), 2) << c.name;
    again.reset();
  }
}

// A step routine awaiting a request, with polling done by the engine's frame hook.
class FetchOnStart : public Component {
  TAILOR_COMPONENT(FetchOnStart)
 public:
  std::string url;
  std::string got;
  bool finished = false;
  void Start() override { StartCoroutine(Run()); }
  // The request is a local of the coroutine, so it lives in the coroutine's frame and stays valid
  // while Await, which is handed a reference to it, is suspended.
  Coroutine Run() {
    auto req = WebRequest::Get(url);
    req->SendWebRequest();
    co_await Await(*req);
    got = req->result() == WebResult::Success ? req->text() : "error: " + req->error();
    // Set last, so that a caller who sees finished can already read got.
    finished = true;
  }
};

TEST_F(WebRequestTest, StepRoutineAwaitsRequestPolledInTheNetworkPhase) {
  std::string url = Url("/resources/hello.txt");
  FetchOnStart* fetcher = nullptr;
  SceneManager::Register("NetAwait", [&](Scene&) {
    // Runs when the scene is loaded. The url has to be in place before Start runs, because Run
    // reads it as soon as it creates the request.
    fetcher = GameObject::Create("Fetcher")->AddComponent<FetchOnStart>();
    fetcher->url = url;
  });
  ASSERT_TRUE(SceneManager::LoadScene("NetAwait"));
  for (int i = 0; i < 3000 && !fetcher->finished; ++i) {
    // The loop never calls PollAll itself, so the request can advance only through the driver
    // registered for the network phase, which is checked below.
    Engine::Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(fetcher->finished);
  EXPECT_EQ(fetcher->got, "hello tailor");
  EXPECT_EQ(Engine::Driver(FramePhase::NetworkPoll), &WebRequest::PollAll);
  // Comes after the last use of fetcher, which points into the scene. The registry is cleared too,
  // because the registered builder captures locals of this test by reference.
  SceneManager::UnloadAll();
  SceneManager::ClearRegistry();
}

}  // namespace
}  // namespace tailor
