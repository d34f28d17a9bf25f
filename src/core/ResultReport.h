#pragma once

#include "KeyTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The texts of the compare operation's result list, the one home of their
// wording for the window and keycmp.

// A progress line: "p1=<P1> p2=<P2> c=<count>".
std::string ProgressLineText(unsigned p1, unsigned p2, unsigned count);

// The result report: the 256 values of the best row of the first table, one
// a line, three empty lines, and "Common keys found = <count>".
std::vector<std::string> ResultReportLines(std::span<const std::uint8_t, KeyLength> bestRow, unsigned count);
