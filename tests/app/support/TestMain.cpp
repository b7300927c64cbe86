#include <gtest/gtest.h>

#include "Scripts/Startup/PlatformBackends.h"
#include "engine/core/EngineAssert.h"
#include "engine/core/Log.h"

namespace {
// Every test starts as a fresh run of the app would: with the platform backends the app installs.
class FreshBackends : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { tailor::InstallPlatformBackends(); }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through Log::Lines(); echoing every line would drown the report.
  tailor::Log::SetEcho(std::getenv("TAILOR_TEST_LOG") != nullptr);
  // Engine misuse stops a test program in every build, so a test cannot pass over it.
  tailor::EngineMisuse::SetFatal(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshBackends);
  return RUN_ALL_TESTS();
}
