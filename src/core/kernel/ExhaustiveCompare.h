#pragma once

#include "PairResult.h"
#include "RowPipeline.h"

// The compare operation's whole search for two keys, as the window runs it:
// both permutation tables built and searched by the window's own search
// (TableSearch.h), which stops at the first full agreement. Its
// ties are counted afresh, plainly, on row bestP1 of the first table against
// every row of the second. The tables are static, so one search runs at a
// time. Its pipeline asks for `workers` threads.
PairResult CompareExhaustive(const TKeyTable& key1, const TKeyTable& key2, bool withTies,
                             unsigned workers = RowPipeline::DefaultWorkers());
