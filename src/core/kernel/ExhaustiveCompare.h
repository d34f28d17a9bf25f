#pragma once

#include "PairResult.h"
#include "RowPipeline.h"

// The compare operation's whole search for two keys, as the window runs it:
// both permutation tables built, every row of the first against every row of
// the second through the row pipeline on the fastest kernel path, and the
// search's own walk over them, which stops at the first full agreement. Its
// ties are counted afresh, plainly, on row bestP1 of the first table against
// every row of the second. The tables are static, so one search runs at a
// time. The pipeline starts `workers` threads, the window's count by
// default.
PairResult CompareExhaustive(const TKeyTable& key1, const TKeyTable& key2, bool withTies,
                             unsigned workers = RowPipeline::DefaultWorkers());
