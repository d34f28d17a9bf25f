#pragma once

// The compare operation: builds both permutation tables, searches every row
// pair for the best agreement, reporting each improvement, and ends with the
// result report in the result list.
void RunCompareOperation();
