#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/EngineAssert.h"
#include "engine/core/Log.h"
#include "engine/platform/AdsSdk.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/PushSdk.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"

namespace {
// Every test starts as the engine does before an app installs anything: no platform backends,
// no link opener, so that what one test installed never reaches the next.
class NoBackends : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    using namespace tailor;
    AdsSdk::SetInstance(nullptr);
    ConsentService::SetInstance(nullptr);
    PushSdk::SetInstance(nullptr);
    Gallery::SetInstance(nullptr);
    Reachability::SetInstance(nullptr);
    VideoBackend::SetInstance(nullptr);
    UrlOpener::SetLauncher(nullptr);
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through Log::Lines(); echoing every line would drown the report.
  tailor::Log::SetEcho(std::getenv("TAILOR_TEST_LOG") != nullptr);
  // Engine misuse stops a test program in every build, so a test cannot pass over it.
  tailor::EngineMisuse::SetFatal(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoBackends);
  return RUN_ALL_TESTS();
}
