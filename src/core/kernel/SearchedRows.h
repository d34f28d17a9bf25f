#pragma once

#include "PermTable.h"

// The rows of the first table that a compare's search walks, from row 0:
// every one, but in a build under the sanitizers, which walks the first
// KEYCOMPARE_SEARCHED_ROWS alone (cmake/TestCores.cmake says why and how
// many). A walk that meets no full agreement enters each of them.
#ifdef KEYCOMPARE_SEARCHED_ROWS
inline constexpr unsigned SearchedRowCount = KEYCOMPARE_SEARCHED_ROWS;
static_assert(SearchedRowCount > 0 && SearchedRowCount <= PermRowCount);
#else
inline constexpr unsigned SearchedRowCount = PermRowCount;
#endif
