#include "ResultFormat.h"

#include "AffineMaps.h"
#include "ResultReport.h"
#include "SymbolKeyLines.h"
#include "Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t GridSide = 16;

std::string Decimal(std::size_t value)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

bool WithKnown(const Options& options, bool partialRun)
{
    return partialRun || options.size != KeyLength;
}

// Key 2 re-indexed by the result's map, so that entry i stands against
// entry i of key 1.
SymbolKey Mapped(const PairOutput& pair)
{
    const AffineMaps& maps = AffineMaps::OfSize(pair.key2.size);
    SymbolKey mapped = pair.key2;
    for (std::size_t i = 0; i < mapped.size; ++i) {
        const std::size_t j = maps.position(pair.result.row, i);
        mapped.values[i] = pair.key2.values[j];
        mapped.known[i] = pair.key2.known[j];
    }
    return mapped;
}

// Where key 1 and the mapped key 2 agree at position i: '#' (or `agree`),
// '.' where they do not, '?' where either is not known.
char Mark(const SymbolKey& key1, const SymbolKey& mapped, std::size_t i, char agree)
{
    if (!key1.known[i] || !mapped.known[i])
        return '?';
    return key1.values[i] == mapped.values[i] ? agree : '.';
}

// A line of symbols as UTF-8: each byte a character, as the view shows it.
std::string Latin1AsUtf8(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// Keys of letters: key 1, the mapped key 2 under it, and the marks under
// both, so that a run of agreeing positions shows as a run of '|'.
std::vector<std::string> Letters(const PairOutput& pair)
{
    const SymbolKey mapped = Mapped(pair);
    std::string marks;
    for (std::size_t i = 0; i < mapped.size; ++i)
        marks += Mark(pair.key1, mapped, i, '|');
    return {Latin1AsUtf8(SymbolLine(pair.key1)), Latin1AsUtf8(SymbolLine(mapped)), marks};
}

// Row r of the grid: key 1's positions 16 r to 16 r + 15, '#' where key 1
// and the row's map of key 2 agree, '.' where they do not (and '?' where
// either is not known); the last row is short where the keys are.
std::vector<std::string> Grid(const PairOutput& pair)
{
    if (pair.key1.letters && pair.key2.letters)
        return Letters(pair);
    const SymbolKey mapped = Mapped(pair);
    std::vector<std::string> rows;
    for (std::size_t r = 0; r * GridSide < mapped.size; ++r) {
        std::string line;
        for (std::size_t i = r * GridSide; i < std::min(mapped.size, (r + 1) * GridSide); ++i) {
            if (i != r * GridSide)
                line += ' ';
            line += Mark(pair.key1, mapped, i, '#');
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
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    const bool partial = !pair.key1.full() || !pair.key2.full();
    out.append(pair.key1Name).append(" ").append(pair.key2Name);
    out.append(": ").append(Decimal(r.bestCount)).append(" of ").append(Decimal(partial ? r.known : options.size));
    out.append(partial ? " known agree at row " : " agree at row ").append(Decimal(r.row));
    out.append(" (start ").append(Decimal(maps.start(r.row))).append(", step ").append(Decimal(maps.step(r.row)));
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
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    out.append(pair.key1Name).append("\t").append(pair.key2Name).append("\t").append(Decimal(r.bestCount));
    if (WithKnown(options, pair.partialRun))
        out.append("\t").append(Decimal(r.known));
    for (const std::size_t field : {std::size_t{r.row}, maps.start(r.row), maps.step(r.row)})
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
    if (WithKnown(options, pair.partialRun))
        fields.emplace_back("known", nlohmann::json(r.known).dump());
    if (options.improvements)
        fields.emplace_back("progress", nlohmann::json(ProgressLines(r)).dump());
    fields.emplace_back("row", nlohmann::json(r.row).dump());
    if (options.show)
        fields.emplace_back("show", nlohmann::json(Grid(pair)).dump());
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    fields.emplace_back("start", nlohmann::json(maps.start(r.row)).dump());
    fields.emplace_back("step", nlohmann::json(maps.step(r.row)).dump());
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

std::string FormatHeader(const Options& options, bool partialRun)
{
    if (options.format != Options::Tsv)
        return {};
    return std::string("key1\tkey2\tcount") + (WithKnown(options, partialRun) ? "\tknown" : "") + "\trow\tstart\tstep"
         + (options.ties ? "\tties\n" : "\n");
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
