// ScratchEnvironment: every test binary runs in a fresh scratch folder of its
// own, so the game's run-time files (error.txt, Performance.txt, model logs)
// never land in the source or build tree, and parallel binaries never share one.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"

class ScratchEnvironment : public testing::Environment {
 public:
  // Creates the folder and enters it before the first test.
  void SetUp() override;
  // Leaves and removes it after the last test.
  void TearDown() override;

 private:
  std::unique_ptr<ScratchDir> scratch;
};
