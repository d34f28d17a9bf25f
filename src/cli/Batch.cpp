#include "Batch.h"

#include "CommandLine.h"
#include "Exception.h"
#include "ExhaustiveCompare.h"
#include "BatchPairs.h"
#include "FileSystem.h"
#include "InputFile.h"
#include "KeyFile.h"
#include "NameList.h"
#include "PairSelection.h"
#include "ProgressBar.h"
#include "ResultFormat.h"
#include "ResultReport.h"
#include "StandardStream.h"
#include "SysUtils.h"
#include "TerminalText.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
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
    KeyReader(const Options& options, const std::vector<std::string>& names) : options_(options)
    {
        if (std::find(names.begin(), names.end(), "-") != names.end())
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

// Every key of the batch, read once each on every thread, with --inverse
// those that can be a second key inverted too (all but the first set, or
// with --all all but the first key); one without an inverse is a bad file.
// Whether any holds an entry not known decides the formats' columns before
// the first line is written; so every slice of a batch reads every key, and
// its columns are one run's.
struct LoadedKeys {
    std::vector<LoadedKey> keys;
    bool partial = false;
};

// A thread's start, its stack and their unmapping at its end cost more
// than reading a few small key files: a thread reads this many at least,
// so that one pair, the commonest call in a shell loop, starts none.
constexpr std::size_t KeysPerThread = 16;

LoadedKeys LoadKeys(const Options& options, const std::vector<std::string>& names, std::uint64_t firstSecond,
                    const KeyReader& reader, unsigned threads)
{
    LoadedKeys loaded;
    loaded.keys.resize(names.size());
    const std::size_t readers = (loaded.keys.size() + KeysPerThread - 1) / KeysPerThread;
    ForEach(loaded.keys.size(), static_cast<unsigned>(std::min<std::size_t>(threads, readers)), [&](std::size_t i) {
        const std::string& name = names[i];
        LoadedKey& key = loaded.keys[i] = reader.load(name);
        if (!key.key || !options.inverse || i < firstSecond) {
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

// A list file's names (--files-from, --against-from), read to its end, or
// the line that says why not.
bool ReadList(const std::string& list, bool nullSeparated, std::vector<std::string>& names, std::string& error)
{
    const bool standardInput = list == "-";
    const std::filesystem::path path = PathOfArgument(list);
    std::unique_ptr<InputFile> file = standardInput ? std::make_unique<InputFile>(InputFile::StandardInput{})
                                                    : std::make_unique<InputFile>(path, InputFile::Reading::ToEnd);
    std::string bytes;
    if (file->isOpen()) {
        char buffer[65536];
        std::ptrdiff_t n;
        while ((n = file->read(buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (n == 0) {
            for (std::string& name : SplitNameList(bytes, nullSeparated))
                names.push_back(std::move(name));
            return true;
        }
    }
    const std::string shown = standardInput ? std::string("-") : MessageNameOfPath(path);
    error = ErrorLine(list, Exception("Cannot open file " + shown, {{}, {}, file->error().message()}));
    return false;
}

// A pair compared, kept for --best until it is written.
struct Compared {
    KeyPair pair;
    PairResult result;
};

// The pairs of a slice, a chunk at a time over the threads, each written in
// order once its chunk is done, or held for --best. A bad file is told where
// the slice's pairs could name it: with one first key, at its place among
// the results (a bad first key leaves nothing to compare), as KEY1 against
// each KEY2 always has; with more, and for all pairs, before any result, in
// the keys' order.
class SliceRun {
public:
    SliceRun(const Options& options, const std::vector<std::string>& names, const LoadedKeys& loaded,
             unsigned threads, Writer& writer)
        : options_(options),
          names_(names),
          keys_(loaded.keys),
          partial_(loaded.partial),
          threads_(threads),
          writer_(writer),
          selection_({options.minCount, options.best > 0 ? options.best : options.bestPerKey, options.bestPerKey > 0})
    {
    }

    void run(const BatchPairs& pairs, Span slice)
    {
        if (slice.begin == slice.end)
            return;
        const auto [firsts, seconds] = pairs.keysOf(slice);
        const bool errorsAhead = options_.all || firsts.end - firsts.begin > 1;
        if (errorsAhead) {
            // For all pairs the two spans can overlap: each key is told once.
            tellBad(firsts);
            tellBad({std::max(seconds.begin, firsts.end), seconds.end});
        } else if (!keys_[firsts.begin].key) {
            writer_.fail(keys_[firsts.begin].error);
            return;
        }

        const std::size_t chunk = ChunkPairs(options_);
        std::vector<KeyPair> batch;
        batch.reserve(chunk);
        KeyPair pair = pairs.at(slice.begin);
        for (std::uint64_t p = slice.begin;;) {
            if (keys_[pair.first].key && (!errorsAhead || keys_[pair.second].key))
                batch.push_back(pair);
            if (batch.size() == chunk) {
                compare(batch);
                batch.clear();
            }
            if (++p == slice.end)
                break;
            pair = pairs.after(pair);
        }
        compare(batch);
        std::vector<Compared> kept;
        selection_.finish(kept);
        writeKept(kept);
    }

private:
    void tellBad(Span span)
    {
        std::vector<Piece> pieces;
        for (std::uint64_t i = span.begin; i < span.end; ++i)
            if (!keys_[i].key)
                pieces.push_back({{}, keys_[i].error});
        writer_.write(pieces, 0);
    }

    std::string format(const KeyPair& pair, const PairResult& result) const
    {
        return FormatPair(options_, {names_[pair.first], names_[pair.second], *keys_[pair.first].key, *keys_[pair.second].second, result, partial_});
    }

    void compare(const std::vector<KeyPair>& batch)
    {
        if (batch.empty())
            return;
        std::vector<Piece> pieces(batch.size());
        std::vector<std::optional<Compared>> compared(batch.size());
        const bool holding = options_.best > 0 || options_.bestPerKey > 0;
        std::optional<PairResult> reported;
        ForEach(batch.size(), threads_, [&](std::size_t i) {
            const KeyPair pair = batch[i];
            const LoadedKey& second = keys_[pair.second];
            if (!second.key) {
                pieces[i].error = second.error;
                return;
            }
            PairResult result = Compare(options_, *keys_[pair.first].key, *second.second);
            if (options_.report)
                reported = result;
            if (holding)
                compared[i] = Compared{pair, std::move(result)};
            else if (selection_.reaches(result.bestCount))
                pieces[i].out = format(pair, result);
        });
        if (holding) {
            std::vector<Compared> settled;
            for (std::optional<Compared>& c : compared)
                if (c)
                    selection_.offer(c->pair.first, c->result.bestCount, std::move(*c), settled);
            writeKept(settled);
        }
        writer_.write(pieces, batch.size());
        if (reported)
            WriteReport(options_, *keys_[0].key, *reported, writer_);
    }

    void writeKept(const std::vector<Compared>& kept)
    {
        std::vector<Piece> pieces(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            pieces[i].out = format(kept[i].pair, kept[i].result);
        writer_.write(pieces, 0);
    }

    const Options& options_;
    const std::vector<std::string>& names_;
    const std::vector<LoadedKey>& keys_;
    const bool partial_;
    const unsigned threads_;
    Writer& writer_;
    PairSelection<Compared> selection_;
};

} // namespace

int RunBatch(const Options& options)
{
    std::vector<std::string> names = options.keys;
    std::vector<std::string> secondSet = options.against;
    std::string listError;
    if ((options.keysFrom && !ReadList(*options.keysFrom, options.nullSeparated, names, listError))
        || (options.againstFrom && !ReadList(*options.againstFrom, options.nullSeparated, secondSet, listError))) {
        WriteAll(StandardStream::Error, listError);
        return 1;
    }
    if (const std::string error = KeyCountError(options, names.size(), secondSet.size()); !error.empty()) {
        WriteAll(StandardStream::Error, UsageError(error));
        return 2;
    }
    // KEY1 against each KEY2 is a first set of one key.
    const std::uint64_t firstSet = options.twoSets ? names.size() : 1;
    names.insert(names.end(), secondSet.begin(), secondSet.end());
    const BatchPairs pairs = options.all ? BatchPairs::AllPairs(names.size()) : BatchPairs::TwoSets(firstSet, names.size() - firstSet);
    const Span slice = options.shard ? ShardPairs(pairs.size(), *options.shard) : Span{0, pairs.size()};

    Writer writer(options, slice.end - slice.begin);
    try {
        const LoadedKeys loaded = LoadKeys(options, names, options.all ? 1 : firstSet, KeyReader(options, names),
                                           options.threads);
        // The header once, in the first slice, so that slices joined in
        // order are one run's output.
        if (options.header && (!options.shard || options.shard->index == 1))
            writer.output(FormatHeader(options, loaded.partial));
        // The whole search spreads over the threads itself (its workers)
        // and keeps its tables in static storage: its pairs go one at a time.
        const unsigned threads = options.exhaustive ? 1 : options.threads;
        SliceRun(options, names, loaded, threads, writer).run(pairs, slice);
    } catch (const OutputFailed& failed) {
        writer.wipeBar();
        ReportOutputFailure(failed.error);
        return 1;
    }
    return writer.failed() ? 1 : 0;
}
