#include "ResultFormat.h"

#include "ResultReport.h"
#include "Utf8.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace {

constexpr int GridSide = 16;

std::string Decimal(unsigned value)
{
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

// Row r of the grid: key 1's positions 16 r to 16 r + 15, '#' where key 1
// and the row's map of key 2 agree, '.' where they do not.
std::vector<std::string> Grid(const PairOutput& pair)
{
    TPermRow mapped;
    BuildPermRow(pair.key2, pair.result.row, mapped);
    TPermRow first;
    BuildPermRow(pair.key1, pair.result.bestP1, first);
    std::vector<std::string> rows;
    for (int r = 0; r < GridSide; ++r) {
        std::string line;
        for (int c = 0; c < GridSide; ++c) {
            const int i = r * GridSide + c;
            if (c != 0)
                line += ' ';
            line += first[i] == mapped[i] ? '#' : '.';
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

std::vector<std::string> ProgressLines(const PairResult& result)
{
    std::vector<std::string> lines;
    for (const ProgressLine& line : result.progress)
        lines.push_back(ProgressLineText(line.p1, line.p2, line.count));
    return lines;
}

std::string TiesText(const PairResult& result)
{
    std::string ties;
    for (const PermIndex tie : result.ties) {
        if (!ties.empty())
            ties += ' ';
        ties += Decimal(tie);
    }
    return ties;
}

std::string Text(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    std::string out;
    if (options.improvements)
        for (const std::string& line : ProgressLines(r))
            out.append(line).append("\n");
    out.append(pair.key1Name).append(" ").append(pair.key2Name);
    out.append(": ").append(Decimal(r.bestCount)).append(" of 256 agree at row ").append(Decimal(r.row));
    out.append(" (start ").append(Decimal(PermStart(r.row))).append(", step ").append(Decimal(PermStep(r.row)));
    out.append(")\n");
    if (options.ties)
        out.append("  ties: ").append(r.ties.empty() ? std::string("none") : TiesText(r)).append("\n");
    if (options.show) {
        for (const std::string& row : Grid(pair))
            out.append("  ").append(row).append("\n");
        out.append("\n");
    }
    return out;
}

std::string Tsv(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    std::string out;
    out.append(pair.key1Name).append("\t").append(pair.key2Name);
    for (const unsigned field : std::array<unsigned, 4>{r.bestCount, r.row, PermStart(r.row), PermStep(r.row)})
        out.append("\t").append(Decimal(field));
    if (options.ties)
        out.append("\t").append(TiesText(r));
    return out.append("\n");
}

// A name as a JSON string, its UTF-8 escaped as the JSON library escapes
// it; a byte that is no part of UTF-8 becomes \udcXX, XX its value in hex,
// a lone surrogate that no UTF-8 name can give: the escape by which
// Python's os.fsdecode/os.fsencode and others carry such bytes, so the name
// reads back byte for byte.
std::string JsonName(std::string_view name)
{
    std::string out = "\"";
    std::size_t run = 0;
    const auto flushRun = [&](std::size_t end) {
        if (end > run) {
            const std::string quoted = nlohmann::json(std::string(name.substr(run, end - run))).dump();
            out.append(quoted, 1, quoted.size() - 2);
        }
    };
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = Utf8CharacterLength(name.substr(i));
        if (length != 0) {
            i += length;
            continue;
        }
        flushRun(i);
        constexpr char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(name[i]);
        out.append("\\udc").append(1, hex[byte >> 4]).append(1, hex[byte & 0xF]);
        run = ++i;
    }
    flushRun(name.size());
    return out.append("\"");
}

std::string Json(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    // The fields in the order of their names, as each line has always had
    // them.
    std::vector<std::pair<const char*, std::string>> fields{
        {"count", nlohmann::json(r.bestCount).dump()},
        {"key1", JsonName(pair.key1Name)},
        {"key2", JsonName(pair.key2Name)},
    };
    if (options.improvements)
        fields.emplace_back("progress", nlohmann::json(ProgressLines(r)).dump());
    fields.emplace_back("row", nlohmann::json(r.row).dump());
    if (options.show)
        fields.emplace_back("show", nlohmann::json(Grid(pair)).dump());
    fields.emplace_back("start", nlohmann::json(PermStart(r.row)).dump());
    fields.emplace_back("step", nlohmann::json(PermStep(r.row)).dump());
    if (options.ties)
        fields.emplace_back("ties", nlohmann::json(r.ties).dump());
    std::string out = "{";
    for (const auto& [name, value] : fields) {
        if (out.size() > 1)
            out += ',';
        out.append(nlohmann::json(name).dump()).append(":").append(value);
    }
    return out.append("}\n");
}

} // namespace

std::string FormatHeader(const Options& options)
{
    if (options.format != Options::Tsv)
        return {};
    return options.ties ? "key1\tkey2\tcount\trow\tstart\tstep\tties\n" : "key1\tkey2\tcount\trow\tstart\tstep\n";
}

std::string FormatPair(const Options& options, const PairOutput& pair)
{
    switch (options.format) {
    case Options::Text: return Text(options, pair);
    case Options::Tsv: return Tsv(options, pair);
    case Options::Json: return Json(options, pair);
    }
    return {};
}

bool NameFits(const Options& options, std::string_view name)
{
    return options.format != Options::Tsv || name.find_first_of("\t\n\r") == std::string_view::npos;
}
