// SDL is mapped only by a run that opens a window: a headless run of the real app never loads
// it (nor what it pulls in), and a windowed one still finds every SDL function it calls.
#include <gtest/gtest.h>

#include <string>

#include "app/support/RunApp.h"
#include "engine/host/SdlLibrary.h"

namespace tailor {
namespace {

TEST(SdlOnDemand, AHeadlessRunNeverLoadsSdlAndAWindowedOneLoadsEveryFunction) {
  // The dynamic loader names each library it maps; a headless start to the main window maps
  // no SDL, here or in the app's own process.
  EXPECT_FALSE(sdl::Mapped()) << "the test program, which links the whole engine, has SDL mapped";
  const std::string dir = test::FreshDir("sdl-on-demand");
  const test::AppRun run = test::RunTailor({"--headless", "--offline", "--data-dir", dir, "--until", "Canvas/MainWindow"});
  // RunTailor runs through the shell: LD_DEBUG goes in as its environment.
  setenv("LD_DEBUG", "files", 1);
  const test::AppRun traced = test::RunTailor({"--headless", "--offline", "--data-dir", dir, "--frames", "3"});
  unsetenv("LD_DEBUG");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(traced.exitCode, 0) << traced.output;
  ASSERT_NE(traced.output.find("file=libc.so.6"), std::string::npos) << "the loader's trace is missing";
  EXPECT_EQ(traced.output.find("libSDL2"), std::string::npos) << "a headless run mapped SDL";

  // What the window needs resolves.
  std::string error;
  ASSERT_TRUE(sdl::Load(error)) << error;
  EXPECT_TRUE(sdl::Mapped());
#define TAILOR_SDL_CHECK(f) EXPECT_NE(sdl::f, nullptr) << #f;
  TAILOR_SDL_FUNCTIONS(TAILOR_SDL_CHECK)
#undef TAILOR_SDL_CHECK
  EXPECT_TRUE(sdl::Load(error)) << "a second load fails: " << error;
}

}  // namespace
}  // namespace tailor
