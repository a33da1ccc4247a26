// QuietOutput: standard output swapped for a stream nobody reads (see header).
#include "QuietOutput.h"

QuietOutput::QuietOutput() : saved(std::cout.rdbuf(sink.rdbuf())) {}

QuietOutput::~QuietOutput() { std::cout.rdbuf(saved); }
