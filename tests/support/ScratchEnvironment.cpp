// ScratchEnvironment (see header). Registered while the binary starts, so it
// also holds for binaries that use GoogleTest's own main.
#include "ScratchEnvironment.h"

void ScratchEnvironment::SetUp() { scratch = std::make_unique<ScratchDir>(); }

void ScratchEnvironment::TearDown() { scratch.reset(); }

namespace {
testing::Environment* const registered = testing::AddGlobalTestEnvironment(new ScratchEnvironment);
}  // namespace
