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

// The result file's bytes: the result list's lines, as its view holds them,
// separated by CR LF, each line single-byte text. The view holds after the
// last line it was given the empty line that the line's break began, so a
// list built line by line ends with CR LF.
std::string ResultFileBytes(std::span<const std::string> lines);

// The result file of the result report, as the window saves it once a
// compare has ended.
std::string ResultReportFile(std::span<const std::uint8_t, KeyLength> bestRow, unsigned count);
