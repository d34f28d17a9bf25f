/*
 * Words the compare results as lines and joins lines into file bytes, which ResultReportFile
 * chains for a whole report.
 */
#include "ResultReport.h"

std::string ProgressLineText(unsigned p1, unsigned p2, unsigned count)
{
    return "p1=" + std::to_string(p1) + " p2=" + std::to_string(p2) + " c=" + std::to_string(count);
}

std::vector<std::string> ResultReportLines(std::span<const std::uint8_t, KeyLength> bestRow, unsigned count)
{
    std::vector<std::string> lines;
    lines.reserve(KeyLength + 4);
    for (const std::uint8_t value : bestRow)
        lines.push_back(std::to_string(value));
    lines.insert(lines.end(), 3, std::string());
    lines.push_back("Common keys found = " + std::to_string(count));
    return lines;
}

std::string ResultFileBytes(std::span<const std::string> lines)
{
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes between lines only: "a" and "" give "a\r\n", while no lines give no
        // bytes.
        if (i != 0)
            bytes += "\r\n";
        bytes += lines[i];
    }
    return bytes;
}

std::string ResultReportFile(std::span<const std::uint8_t, KeyLength> bestRow, unsigned count)
{
    std::vector<std::string> lines = ResultReportLines(bestRow, count);
    // An empty last line, without which the file would stop at the count with no CR LF.
    lines.emplace_back();
    return ResultFileBytes(lines);
}
