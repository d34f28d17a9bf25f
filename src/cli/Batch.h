#pragma once

#include "Options.h"

// Compares the pairs a command line names, streaming each result in the
// order given; returns the exit status: 0 when every pair was compared, 1
// when a file was bad or the report could not be written.
int RunBatch(const Options& options);
