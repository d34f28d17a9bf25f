#include "Batch.h"

#include "CommandLine.h"
#include "Exception.h"
#include "ExhaustiveCompare.h"
#include "FileSystem.h"
#include "KeyFile.h"
#include "ProgressBar.h"
#include "ResultFormat.h"
#include "ResultReport.h"
#include "StandardStream.h"
#include "SysUtils.h"
#include "TerminalText.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Pairs are compared a chunk at a time, on every thread, and written in
// order once the chunk is done: memory stays bounded however many pairs a
// batch has, and results stream out. The whole search, about a second a
// pair, writes each pair as soon as it is done.
std::size_t ChunkPairs(const Options& options)
{
    return options.exhaustive ? 1 : 4096;
}

// A message line, "keycmp: NAME: MESSAGE.": the window's message, with the
// line of the file it is about and the system's reason, and nothing of a
// file's bytes that a terminal would act on.
std::string ErrorLine(std::string_view name, const Exception& error)
{
    const ErrorDetail& detail = error.Detail();
    std::string message;
    if (detail.line)
        message = "line " + std::to_string(*detail.line + 1) + ": " + InvalidIntegerText(Shortened(detail.lineText));
    else
        message = error.Message();
    if (!detail.reason.empty())
        message += ": " + detail.reason;
    return "keycmp: " + ForTerminal(name) + ": " + ForTerminal(WithClosingPeriod(message)) + "\n";
}

// Standard output failed: the batch stops there.
struct OutputFailed {
    std::error_code error;
};

constexpr char TsvNameRefused[] = "a name with a tab or a line break does not fit in a TSV field; --format json takes it.\n";

// A key file read as keycmp reads one, or the line that says why not.
struct LoadedKey {
    std::optional<SymbolKey> key;
    std::string error;
    // What stands as the second key of a pair: the key itself, or its
    // inverse with --inverse.
    std::optional<SymbolKey> second = std::nullopt;
};

// Standard input is read once, before any thread starts, however often "-"
// is named.
class KeyReader {
public:
    explicit KeyReader(const Options& options) : options_(options)
    {
        if (std::find(options.keys.begin(), options.keys.end(), "-") != options.keys.end())
            standardInput_ = read("-");
    }

    LoadedKey load(const std::string& name) const { return name == "-" ? standardInput_ : read(name); }

private:
    LoadedKey read(const std::string& name) const
    {
        if (!NameFits(options_, name))
            return {std::nullopt, "keycmp: " + ForTerminal(name) + ": " + TsvNameRefused};
        try {
            // The whole search is the window's, on keys the window reads.
            if (options_.exhaustive)
                return {SymbolKeyOf(ReadKeyFile(PathOfArgument(name))), {}};
            return {ReadSymbolKeyFile(PathOfArgument(name), options_.size), {}};
        } catch (const Exception& error) {
            return {std::nullopt, ErrorLine(name, error)};
        }
    }

    const Options& options_;
    LoadedKey standardInput_;
};

PairResult Compare(const Options& options, const SymbolKey& key1, const SymbolKey& key2)
{
    return options.exhaustive ? CompareExhaustive(*WholeKey(key1), *WholeKey(key2), options.ties, options.threads)
                              : CompareKeys(key1, key2, options.ties);
}

// Runs work(0) .. work(count - 1) on up to `threads` threads, the caller's
// among them. Where the system lets fewer threads start (a limit on a
// user's processes, a container's), the work goes on with those that did,
// as the window's search does.
template <class Work>
void ForEach(std::size_t count, unsigned threads, Work&& work)
{
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            work(i);
    };
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(threads, count)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (unsigned t = 0; t < helpers; ++t)
            pool.emplace_back(run);
    } catch (const std::system_error&) {
    }
    run();
    for (std::thread& thread : pool)
        thread.join();
}

// Every key of the command line, read once each on every thread, with
// --inverse each but the first inverted too, since the first is never a
// second key; one without an inverse is a bad file. Whether any holds an
// entry not known decides the formats' columns before the first line is
// written.
struct LoadedKeys {
    std::vector<LoadedKey> keys;
    bool partial = false;
};

// A thread's start, its stack and their unmapping at its end cost more
// than reading a few small key files: a thread reads this many at least,
// so that one pair, the commonest call in a shell loop, starts none.
constexpr std::size_t KeysPerThread = 16;

LoadedKeys LoadKeys(const Options& options, const KeyReader& reader, unsigned threads)
{
    LoadedKeys loaded;
    loaded.keys.resize(options.keys.size());
    const std::size_t readers = (loaded.keys.size() + KeysPerThread - 1) / KeysPerThread;
    ForEach(loaded.keys.size(), static_cast<unsigned>(std::min<std::size_t>(threads, readers)), [&](std::size_t i) {
        const std::string& name = options.keys[i];
        LoadedKey& key = loaded.keys[i] = reader.load(name);
        if (!key.key || !options.inverse || i == 0) {
            key.second = key.key;
            return;
        }
        try {
            key.second = InverseOfKey(*key.key);
        } catch (const Exception& error) {
            key = {std::nullopt, ErrorLine(name, error)};
        }
    });
    for (const LoadedKey& key : loaded.keys)
        loaded.partial = loaded.partial || (key.key && !key.key->full());
    return loaded;
}

// What one pair or one file gives: its lines on standard output and on
// standard error, written in order once its chunk is done.
struct Piece {
    std::string out;
    std::string error;
};

ProgressBar::Showing BarShowing(const Options& options)
{
    if (options.progressBar)
        return *options.progressBar ? ProgressBar::Showing::Always : ProgressBar::Showing::Never;
    return IsTerminal(StandardStream::Error) ? ProgressBar::Showing::AfterASecond : ProgressBar::Showing::Never;
}

class Writer {
public:
    Writer(const Options& options, std::uint64_t total)
        : bar_(total, BarShowing(options)),
          // Where results go to a terminal, it may be the bar's: the bar
          // leaves its line before they come.
          barSharesOutput_(IsTerminal(StandardStream::Output))
    {
    }

    void write(const std::vector<Piece>& pieces, std::size_t pairs)
    {
        std::string out;
        for (const Piece& piece : pieces) {
            if (!piece.error.empty()) {
                output(out);
                out.clear();
                fail(piece.error);
            }
            out += piece.out;
        }
        output(out);
        done_ += pairs;
        bar_.advance(done_);
    }

    void output(std::string_view bytes)
    {
        if (bytes.empty())
            return;
        if (barSharesOutput_)
            bar_.wipe();
        if (const std::error_code error = WriteAll(StandardStream::Output, bytes))
            throw OutputFailed{error};
    }

    void fail(std::string_view error)
    {
        bar_.wipe();
        WriteAll(StandardStream::Error, error);
        failed_ = true;
    }

    void wipeBar() { bar_.wipe(); }
    bool failed() const { return failed_; }

private:
    ProgressBar bar_;
    bool barSharesOutput_;
    std::uint64_t done_ = 0;
    bool failed_ = false;
};

std::string PairPiece(const Options& options, bool partial, const std::string& name1, const SymbolKey& key1,
                      const std::string& name2, const SymbolKey& key2, PairResult* kept = nullptr)
{
    const PairResult result = Compare(options, key1, key2);
    std::string text = FormatPair(options, {name1, name2, key1, key2, result, partial});
    if (kept)
        *kept = result;
    return text;
}

void WriteReport(const Options& options, const SymbolKey& key1, const PairResult& result, Writer& writer)
{
    TPermRow best;
    BuildPermRow(key1.values, result.bestP1, best);
    // An entry not known stays one, so that the report reads back as the
    // key: with such entries the row is always 0, key 1 itself.
    std::vector<std::string> lines = ResultReportLines(best, result.bestCount);
    for (std::size_t i = 0; i < KeyLength; ++i)
        if (!key1.known[i])
            lines[i].assign(1, '?');
    // The empty line after the last one's break, as the saved view has it.
    lines.emplace_back();
    const std::string bytes = ResultFileBytes(lines);
    const std::string& name = *options.report;
    if (name == "-") {
        writer.output(bytes);
        return;
    }
    try {
        WriteFileReplacing(PathOfArgument(name), bytes);
    } catch (const Exception& error) {
        writer.fail(ErrorLine(name, error));
    }
}

// KEY1 against each KEY2 in turn.
void RunAgainstFirst(const Options& options, const LoadedKeys& loaded, unsigned threads, Writer& writer)
{
    const std::string& name1 = options.keys.front();
    const LoadedKey& first = loaded.keys.front();
    if (!first.key) {
        writer.fail(first.error);
        return;
    }
    const std::size_t others = options.keys.size() - 1;
    const std::size_t chunk = ChunkPairs(options);
    for (std::size_t begin = 0; begin < others; begin += chunk) {
        const std::size_t count = std::min(chunk, others - begin);
        std::vector<Piece> pieces(count);
        std::optional<PairResult> reported;
        ForEach(count, threads, [&](std::size_t i) {
            const LoadedKey& second = loaded.keys[begin + 1 + i];
            if (!second.key) {
                pieces[i].error = second.error;
                return;
            }
            PairResult result;
            pieces[i].out = PairPiece(options, loaded.partial, name1, *first.key, options.keys[begin + 1 + i],
                                      *second.second, &result);
            if (options.report)
                reported = result;
        });
        writer.write(pieces, count);
        if (reported)
            WriteReport(options, *first.key, *reported, writer);
    }
}

// Every pair i < j of the keys, in order.
void RunAllPairs(const Options& options, const LoadedKeys& loaded, unsigned threads, Writer& writer)
{
    const std::vector<LoadedKey>& keys = loaded.keys;
    const std::size_t n = keys.size();
    std::vector<Piece> pieces(n);
    for (std::size_t i = 0; i < n; ++i)
        pieces[i].error = keys[i].error;
    writer.write(pieces, 0);

    const std::size_t chunk = ChunkPairs(options);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    pairs.reserve(chunk);
    const auto flush = [&] {
        std::vector<Piece> compared(pairs.size());
        ForEach(pairs.size(), threads, [&](std::size_t k) {
            const auto [i, j] = pairs[k];
            compared[k].out =
                PairPiece(options, loaded.partial, options.keys[i], *keys[i].key, options.keys[j], *keys[j].second);
        });
        writer.write(compared, pairs.size());
        pairs.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!keys[i].key)
            continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!keys[j].key)
                continue;
            pairs.emplace_back(i, j);
            if (pairs.size() == chunk)
                flush();
        }
    }
    flush();
}

} // namespace

int RunBatch(const Options& options)
{
    const std::uint64_t n = options.keys.size();
    Writer writer(options, options.all ? n * (n - 1) / 2 : n - 1);
    try {
        const LoadedKeys loaded = LoadKeys(options, KeyReader(options), options.threads);
        writer.output(FormatHeader(options, loaded.partial));
        // The whole search spreads over the threads itself (its workers)
        // and keeps its tables in static storage: its pairs go one at a time.
        const unsigned threads = options.exhaustive ? 1 : options.threads;
        if (options.all)
            RunAllPairs(options, loaded, threads, writer);
        else
            RunAgainstFirst(options, loaded, threads, writer);
    } catch (const OutputFailed& failed) {
        writer.wipeBar();
        ReportOutputFailure(failed.error);
        return 1;
    }
    return writer.failed() ? 1 : 0;
}
