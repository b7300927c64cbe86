#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through Log::Lines(); echoing every line would drown the report.
  tailor::Log::SetEcho(std::getenv("TAILOR_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
