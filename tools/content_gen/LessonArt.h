#pragma once
// The sample tutorial: its lessons, their pictures, their short videos and the document that
// describes them (the same for the built-in copy and the content server's, with "{base}" for
// the server's address).
#include <cstdint>
#include <string>
#include <vector>

#include "content_gen/Image.h"

namespace tailor::gen {

struct Lesson {
  std::string title, description, videoTitle;
  unsigned color;    // the menu card's background, 0xRRGGBB
  unsigned bgColor;  // the lesson window's background
  bool outsideLink;  // shows the button to the catalogue page
  int next;          // the lesson the bottom button opens, -1: none
};

class LessonArt {
 public:
  static constexpr int kVideoWidth = 480, kVideoHeight = 270, kVideoFps = 24;
  static constexpr double kVideoSeconds = 3;

  static const std::vector<Lesson>& Lessons();
  // The tutorial document; pictures and videos under "{base}/resources/tutorial/".
  static std::string Document();

  static Image MenuPicture(int lesson);               // the menu card's picture
  static Image Header(int lesson, bool tablet);       // the lesson window's top picture
  static Image Preview(int lesson);                   // over the video until it plays
  static Image BottomButton(int lesson);              // "next lesson" button picture
  static Image VideoFrame(int lesson, int frame);     // frame `frame` of the lesson's video
  // The lesson's video as MP4 (MPEG-4 part 2, made by FFmpeg's libraries), byte for byte the
  // same every run; empty on failure (reason on stderr).
  static std::vector<uint8_t> Video(int lesson);
};

}  // namespace tailor::gen
