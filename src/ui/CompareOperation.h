#pragma once

#include "RowPipeline.h"

// The compare operation: builds both permutation tables, searches every row
// pair for the best agreement, reporting each improvement, and ends with the
// result report in the result list.
void RunCompareOperation();

// The blocks of rows that the last compare's search scanned, in all and on
// the window's thread, which scans none while a worker runs: the tests hold
// the window to that.
RowPipeline::Scans LastCompareScans();
