/*
 * Draws the tutorial's pictures, encodes its clips and writes the JSON that names them. One lesson
 * table drives it all: the JSON builds file names from a lesson's index, and the picture methods
 * take that same index. DrawClip paints both the still preview and the video frames, so the
 * preview matches the start of the clip. Video has EncodeClip request the frames in order, write
 * them to a temporary file, and then returns that file's bytes.
 */
#include "content_gen/LessonArt.h"

#include <cairo.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {

const char* const kOutsidePage = "https://www.roblox.com/catalog";

std::string HexText(unsigned v) {
  char s[8];
  // "#", six digits and the terminator fill the eight bytes exactly; the mask keeps higher bits
  // from adding digits.
  std::snprintf(s, sizeof s, "#%06X", v & 0xFFFFFFu);
  return s;
}

// Text left-aligned at (x, y baseline), shrunk to fit `room`.
void Line(Painter& p, const std::string& text, double x, double y, double size, double room, bool bold, Rgb c) {
  cairo_t* cr = p.cr();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Text 400 wide at size 44 in a room of 300 is set at size 33. Shorter text keeps its size; it
  // is never enlarged.
  if (ext.x_advance > room) cairo_set_font_size(cr, size * room / ext.x_advance);
  p.Color(c);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void Gradient(Painter& p, unsigned from, unsigned to) {
  cairo_t* cr = p.cr();
  // The colours run along the diagonal from the top-left to the bottom-right corner. The rectangle
  // covers the whole surface, so a caller wanting another shape sets a clip first.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, p.Width(), p.Height());
  Rgb a = Hex(from), b = Hex(to);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_rectangle(cr, 0, 0, p.Width(), p.Height());
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// One frame of a lesson's clip at 0..1 of its length: the shirt fills with the lesson's colour
// from the bottom up while a finger mark travels along it, and a progress strip runs below.
void DrawClip(Painter& p, int lesson, double t) {
  const Lesson& l = LessonArt::Lessons()[size_t(lesson)];
  cairo_t* cr = p.cr();
  const double w = p.Width(), h = p.Height();
  Gradient(p, 0xF5F5F5, 0xE4E2FB);
  const double cx = w * 0.36, cy = h * 0.5, s = h * 0.36;
  TShirtPath(cr, cx, cy, s);
  p.Color({1, 1, 1});
  // The path is kept because it becomes the clip for the coloured fill.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // y grows downwards, so `top` is the hem, where filling starts, and `bottom` is the neckline
  // height, where it ends. The outline reaches 80 of its 95 units above and below the centre; at t
  // = 0.5 the level is exactly cy.
  const double top = cy + 80 * s / 95, bottom = cy - 80 * s / 95;
  const double level = top + (bottom - top) * t;
  cairo_rectangle(cr, 0, level, w, h);
  p.Color(Hex(l.color));
  cairo_fill(cr);
  cairo_restore(cr);
  // cairo_clip used up the path, so it is built again. Stroking after the restore keeps the outer
  // half of the line, which the clip would have cut off.
  TShirtPath(cr, cx, cy, s);
  cairo_set_line_width(cr, 5);
  p.Color(Hex(0x1A1A1A));
  cairo_stroke(cr);
  // The finger mark.
  const double fx = cx + std::cos(t * 6.283) * s * 0.45, fy = level;
  cairo_arc(cr, fx, fy, 16, 0, 6.2832);
  p.Color({1, 1, 1}, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  p.Color(Hex(0x5645EF));
  cairo_stroke(cr);
  Line(p, "Lesson " + std::to_string(lesson + 1), w * 0.64, h * 0.38, 26, w * 0.33, true, Hex(0x5645EF));
  Line(p, l.videoTitle, w * 0.64, h * 0.52, 22, w * 0.33, false, Hex(0x1A1A1A));
  char clock[16];
  // Truncation shows whole seconds passed, so 0:03 appears only on the last frame, where t is 1.
  std::snprintf(clock, sizeof clock, "0:%02d", int(t * LessonArt::kVideoSeconds));
  Line(p, clock, w * 0.64, h * 0.66, 22, w * 0.33, false, Hex(0x6E6E72));
  cairo_rectangle(cr, 0, h - 10, w * t, 10);
  p.Color(Hex(l.color));
  cairo_fill(cr);
}

// Owns the FFmpeg objects of one clip, so each early return in EncodeClip releases whatever exists
// by then. The free calls accept null. `st` belongs to `fmt` and is not freed separately.
struct Encoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* enc = nullptr;
  AVStream* st = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* pkt = nullptr;
  ~Encoder() {
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&enc);
    if (fmt) {
      // Freeing the format context does not close its file, so that comes first.
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  // Sends one frame and writes out the packets that are ready; null starts the final drain. EAGAIN
  // (more input wanted) and EOF (drained) both end the loop as success.
  bool Write(AVFrame* f) {
    if (avcodec_send_frame(enc, f) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(enc, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The encoder counts in 1/24 s, but the muxer may have chosen another unit for the stream.
      // With 1/12288 s, frame 1 would become 512.
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
  }
};

// True only once the trailer is written. A failure can leave a partial file at `path`, which Video
// removes.
bool EncodeClip(int lesson, const std::string& path) {
  const int w = LessonArt::kVideoWidth, h = LessonArt::kVideoHeight, fps = LessonArt::kVideoFps;
  const int frames = int(LessonArt::kVideoSeconds * fps);
  Encoder e;
  if (avformat_alloc_output_context2(&e.fmt, nullptr, "mp4", path.c_str()) < 0 || !e.fmt) return false;
  // Keeps version-dependent text out of the file. The bitexact flags on the encoder and scaler and
  // the single thread serve the same goal of repeatable bytes.
  e.fmt->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return false;
  e.st = avformat_new_stream(e.fmt, nullptr);
  e.enc = avcodec_alloc_context3(codec);
  if (!e.st || !e.enc) return false;
  e.enc->width = w;
  e.enc->height = h;
  e.enc->pix_fmt = AV_PIX_FMT_YUV420P;
  e.enc->time_base = AVRational{1, fps};
  e.enc->framerate = AVRational{fps, 1};
  e.enc->gop_size = fps / 2;  // a key picture every half second keeps seeking quick
  e.enc->max_b_frames = 0;
  e.enc->bit_rate = 400000;
  e.enc->thread_count = 1;
  e.enc->flags |= AV_CODEC_FLAG_BITEXACT;
  // Such containers store the codec headers once, at file level. The flag must be set before the
  // encoder opens, and the parameters are copied to the stream after that.
  if (e.fmt->oformat->flags & AVFMT_GLOBALHEADER) e.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.enc, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(e.st->codecpar, e.enc) < 0) return false;
  // Only a request: avformat_write_header may replace it, which is why Write rescales from the
  // stream's own value.
  e.st->time_base = e.enc->time_base;
  if (avio_open(&e.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(e.fmt, nullptr) < 0) return false;
  e.frame = av_frame_alloc();
  e.pkt = av_packet_alloc();
  if (!e.frame || !e.pkt) return false;
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = w;
  e.frame->height = h;
  // Allocates from the format and size set just above, so those must come first.
  if (av_frame_get_buffer(e.frame, 0) < 0) return false;
  // The size stays the same; this only converts RGBA to the planar YUV the encoder takes.
  e.sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr,
                         nullptr);
  if (!e.sws) return false;
  for (int i = 0; i < frames; ++i) {
    Image img = LessonArt::VideoFrame(lesson, i);
    // The encoder may still hold the previous picture's buffer; this gives the frame its own copy
    // before it is overwritten.
    if (av_frame_make_writable(e.frame) < 0) return false;
    const uint8_t* src[1] = {img.Bytes().data()};
    const int stride[1] = {w * 4};
    sws_scale(e.sws, src, stride, 0, h, e.frame->data, e.frame->linesize);
    // Counted in units of 1/fps, so the values run from 0 to 71 for three seconds.
    e.frame->pts = i;
    if (!e.Write(e.frame)) return false;
  }
  // Drains packets still held in the encoder; it has to happen before the trailer closes the file.
  if (!e.Write(nullptr)) return false;
  return av_write_trailer(e.fmt) == 0;
}

}  // namespace

// Built on the first call and kept, so references into it stay valid. Position is identity: `next`
// and the file names use it, so reordering rows means updating `next`. The chain now runs 0, 1, 2,
// then -1.
const std::vector<Lesson>& LessonArt::Lessons() {
  static const std::vector<Lesson> lessons{
      {"Your first shirt", "Pick a design and make it yours", "Open a design and paint it", 0xE9E6FF, 0xFFFFFF, true, 1},
      {"Stickers and belts", "Place, turn and flip stickers", "Drag a sticker onto the shirt", 0xFFE8D6, 0xFFF8F2, false,
       2},
      {"Colours and shapes", "Mix your own colours", "Choose a colour and fill a shape", 0xDDF5E8, 0xF4FBF7, true, -1},
  };
  return lessons;
}

std::string LessonArt::Document() {
  // The ordered variant writes keys in insertion order instead of sorting them.
  nlohmann::ordered_json menu = nlohmann::ordered_json::array(), windows = nlohmann::ordered_json::array();
  const std::string dir = "{base}/resources/tutorial/";
  const auto& lessons = Lessons();
  for (size_t i = 0; i < lessons.size(); ++i) {
    const Lesson& l = lessons[i];
    // Numbers start at 0 here, giving "menu0.png" for the picture that shows "1".
    const std::string n = std::to_string(i);
    nlohmann::ordered_json c;
    c["TitleText"] = l.title;
    c["DescriptionText"] = l.description;
    c["HexColor"] = HexText(l.color);
    c["UrlMainImage"] = dir + "menu" + n + ".png";
    menu.push_back(c);
    nlohmann::ordered_json w;
    w["TitleText"] = l.title;
    w["HEX_ColorBgWindow"] = HexText(l.bgColor);
    w["UrlImage"] = dir + "header" + n + ".png";
    w["UrlImage_Ipad"] = dir + "header" + n + "_ipad.png";
    w["TitleTextVideo"] = l.videoTitle;
    w["UrlLinkVideo"] = dir + "lesson" + n + ".mp4";
    w["UrlVideoPriview"] = dir + "preview" + n + ".png";
    w["IsActiveRobloxButton"] = l.outsideLink;
    w["UrlButtonLinkToRoblox"] = kOutsidePage;
    w["UrlBottomImage"] = dir + "bottom" + n + ".png";
    w["TypeBottomButton"] = l.next;
    windows.push_back(w);
  }
  nlohmann::ordered_json root;
  root["MenuTutorial"]["CaseMenu"] = menu;
  root["MenuTutorial"]["TutorialWindow"] = windows;
  return root.dump(2) + "\n";
}

Image LessonArt::MenuPicture(int lesson) {
  const Lesson& l = Lessons()[size_t(lesson)];
  Painter p(240, 240);
  p.RoundedRect(0, 0, 240, 240, 40);
  p.Color({1, 1, 1});
  cairo_fill(p.cr());
  TShirtPath(p.cr(), 120, 124, 80);
  // The card colours are pale; darkening by a quarter, such as 0xE9 to about 175, lets the white
  // number stand out.
  p.Color(Hex(l.color).Darker(0.25));
  cairo_fill(p.cr());
  p.TextPath(std::to_string(lesson + 1), 120, 128, 64);
  p.Color({1, 1, 1});
  cairo_fill(p.cr());
  return p.ToImage();
}

Image LessonArt::Header(int lesson, bool tablet) {
  const Lesson& l = Lessons()[size_t(lesson)];
  const int w = tablet ? 1400 : 1000, h = 420;
  Painter p(w, h);
  p.RoundedRect(0, 0, w, h, 36);
  // The clip gives Gradient's full rectangle the rounded corners.
  cairo_save(p.cr());
  cairo_clip(p.cr());
  Gradient(p, 0x5645EF, 0xB14AED);
  cairo_restore(p.cr());
  TShirtPath(p.cr(), w - 200, h * 0.5, 150);
  p.Color(Hex(l.color));
  cairo_fill(p.cr());
  // The text starts at 60 and may reach w - 400, which leaves 50 pixels before the shirt's left
  // sleeve at w - 350.
  Line(p, "Lesson " + std::to_string(lesson + 1), 60, 150, 44, w - 460, false, {1, 1, 1});
  Line(p, l.title, 60, 240, 72, w - 460, true, {1, 1, 1});
  Line(p, l.description, 60, 310, 38, w - 460, false, Rgb{1, 1, 1}.Darker(0.08));
  return p.ToImage();
}

Image LessonArt::Preview(int lesson) {
  Painter p(kVideoWidth, kVideoHeight);
  DrawClip(p, lesson, 0);
  cairo_t* cr = p.cr();
  // A dark veil over the clip's opening picture makes the white play mark stand out.
  cairo_rectangle(cr, 0, 0, kVideoWidth, kVideoHeight);
  p.Color({0, 0, 0}, 0.35);
  cairo_fill(cr);
  // A play mark in the middle.
  const double cx = kVideoWidth / 2.0, cy = kVideoHeight / 2.0;
  cairo_arc(cr, cx, cy, 46, 0, 6.2832);
  p.Color({1, 1, 1});
  cairo_fill(cr);
  cairo_move_to(cr, cx - 14, cy - 22);
  cairo_line_to(cr, cx + 24, cy);
  cairo_line_to(cr, cx - 14, cy + 22);
  cairo_close_path(cr);
  p.Color(Hex(0x5645EF));
  cairo_fill(cr);
  return p.ToImage();
}

Image LessonArt::BottomButton(int lesson) {
  const Lesson& l = Lessons()[size_t(lesson)];
  const int w = 900, h = 180;
  Painter p(w, h);
  p.RoundedRect(0, 0, w, h, 36);
  p.Color(Hex(0x5645EF));
  cairo_fill(p.cr());
  // A negative `next` must be caught before it is used as an index.
  const bool last = l.next < 0;
  const std::string text = last ? "You have seen every lesson" : "Next: " + Lessons()[size_t(l.next)].title;
  p.TextPath(text, w / 2.0, h / 2.0, last ? 40 : 44);
  p.Color({1, 1, 1});
  cairo_fill(p.cr());
  return p.ToImage();
}

Image LessonArt::VideoFrame(int lesson, int frame) {
  Painter p(kVideoWidth, kVideoHeight);
  const int frames = int(kVideoSeconds * kVideoFps);
  // Dividing by frames - 1 makes the last frame complete: frame 71 of 72 gives exactly 1.
  DrawClip(p, lesson, frames > 1 ? double(frame) / (frames - 1) : 0);
  return p.ToImage();
}

std::vector<uint8_t> LessonArt::Video(int lesson) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The MP4 muxer writes its index at the end and goes back to fix sizes: it needs a file.
  const fs::path tmp = fs::temp_directory_path(ec) / ("tailor-lesson-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(lesson) + ".mp4");
  std::vector<uint8_t> bytes;
  if (EncodeClip(lesson, tmp.string())) {
    std::ifstream in(tmp, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    std::fprintf(stderr, "tailor-content-gen: cannot encode the video of lesson %d\n", lesson);
  }
  // Runs after success and failure alike; with `ec` a failed removal does not throw.
  fs::remove(tmp, ec);
  return bytes;
}

}  // namespace tailor::gen
