#include <gtest/gtest.h>

#include "engine/core/EngineAssert.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through Log::Lines(); echoing every line would drown the report.
  tailor::Log::SetEcho(std::getenv("TAILOR_TEST_LOG") != nullptr);
  // Engine misuse stops a test program in every build, so a test cannot pass over it.
  tailor::EngineMisuse::SetFatal(true);
  return RUN_ALL_TESTS();
}
