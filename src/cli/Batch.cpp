#include "Batch.h"

#include "CommandLine.h"
#include "Exception.h"
#include "ExhaustiveCompare.h"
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
        message = error.Message().toStdString();
    if (!detail.reason.empty())
        message += ": " + detail.reason;
    return "keycmp: " + ForTerminal(name) + ": " + ForTerminal(WithClosingPeriod(message)) + "\n";
}

// Standard output failed: the batch stops there.
struct OutputFailed {
    std::error_code error;
};

// A key file read as the window reads one, or the line that says why not.
struct LoadedKey {
    std::optional<TKeyTable> key;
    std::string error;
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
            return {std::nullopt, "keycmp: " + ForTerminal(name)
                                      + ": a name with a tab or a line break does not fit in a TSV field; --format "
                                        "json takes it.\n"};
        try {
            return {ReadKeyFile(PathOfArgument(name)), {}};
        } catch (const Exception& error) {
            return {std::nullopt, ErrorLine(name, error)};
        }
    }

    const Options& options_;
    LoadedKey standardInput_;
};

PairResult Compare(const Options& options, const TKeyTable& key1, const TKeyTable& key2)
{
    return options.exhaustive ? CompareExhaustive(key1, key2, options.ties, options.threads)
                              : ComparePair(key1, key2, options.ties);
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

// What one pair or one file gives: its lines on standard output and on
// standard error, written in order once its chunk is done.
struct Piece {
    std::string out;
    std::string error;
};

class Writer {
public:
    Writer(const Options& options, std::uint64_t total)
        : bar_(total, options.progressBar.value_or(IsTerminal(StandardStream::Error))),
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

    bool failed() const { return failed_; }

private:
    ProgressBar bar_;
    bool barSharesOutput_;
    std::uint64_t done_ = 0;
    bool failed_ = false;
};

void WriteReport(const Options& options, const TKeyTable& key1, const PairResult& result, Writer& writer)
{
    TPermRow best;
    BuildPermRow(key1, result.bestP1, best);
    const std::string bytes = ResultReportFile(best, result.bestCount);
    const std::string& name = *options.report;
    if (name == "-") {
        writer.output(bytes);
        return;
    }
    try {
        WriteFileReplacing(NameOfPath(PathOfArgument(name)), QByteArray::fromStdString(bytes));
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
    const QString shown = standardInput ? QStringLiteral("-") : NameOfPath(path);
    error = ErrorLine(list, Exception(QStringLiteral("Cannot open file ") + shown, {{}, {}, file->error().message()}));
    return false;
}

// A pair to compare, and what is kept of it for --best until it is written.
struct Compared {
    KeyPair pair;
    TKeyTable second;
    PairResult result;
};

// The pairs of a slice, a chunk at a time over the threads, each written in
// order once its chunk is done, or held for --best. The first keys are read
// before any pair; so are the second keys, unless the slice has one first
// key, whose partners are then read as they come, each once, and a bad one
// says so at its place among the results.
class SliceRun {
public:
    SliceRun(const Options& options, const std::vector<std::string>& names, const KeyReader& reader, unsigned threads,
             Writer& writer)
        : options_(options), names_(names), reader_(reader), threads_(threads), writer_(writer),
          selection_({options.minCount, options.best > 0 ? options.best : options.bestPerKey, options.bestPerKey > 0}),
          keys_(names.size())
    {
    }

    void run(const BatchPairs& pairs, Span slice)
    {
        if (slice.begin == slice.end)
            return;
        const auto [firsts, seconds] = pairs.keysOf(slice);
        load(firsts);
        // A slice of one first key reads its partners as it comes to them,
        // each once, as KEY1 against each KEY2 always has; otherwise each is
        // read once, ahead, after the first keys (among which all pairs'
        // partners can be).
        const bool secondsAhead = options_.all || firsts.end - firsts.begin > 1;
        if (secondsAhead)
            load({std::max(seconds.begin, firsts.end), seconds.end});
        bool anyFirst = false;
        for (std::uint64_t i = firsts.begin; i < firsts.end; ++i)
            anyFirst = anyFirst || keys_[i].has_value();
        if (!anyFirst)
            return;

        const std::size_t chunk = ChunkPairs(options_);
        std::vector<KeyPair> batch;
        batch.reserve(chunk);
        KeyPair pair = pairs.at(slice.begin);
        for (std::uint64_t p = slice.begin;;) {
            if (keys_[pair.first] && (!secondsAhead || keys_[pair.second]))
                batch.push_back(pair);
            if (batch.size() == chunk) {
                compare(batch, !secondsAhead);
                batch.clear();
            }
            if (++p == slice.end)
                break;
            pair = pairs.after(pair);
        }
        compare(batch, !secondsAhead);
        std::vector<Compared> kept;
        selection_.finish(kept);
        writeKept(kept);
    }

private:
    // Reads the keys of a span, on every thread, and tells the bad ones in
    // order.
    void load(Span span)
    {
        if (span.begin >= span.end)
            return;
        std::vector<Piece> pieces(span.end - span.begin);
        ForEach(pieces.size(), threads_, [&](std::size_t i) {
            LoadedKey loaded = reader_.load(names_[span.begin + i]);
            keys_[span.begin + i] = loaded.key;
            pieces[i].error = std::move(loaded.error);
        });
        writer_.write(pieces, 0);
    }

    std::string format(const KeyPair& pair, const TKeyTable& second, const PairResult& result) const
    {
        return FormatPair(options_, {names_[pair.first], names_[pair.second], *keys_[pair.first], second, result});
    }

    void compare(const std::vector<KeyPair>& batch, bool readSeconds)
    {
        if (batch.empty())
            return;
        std::vector<Piece> pieces(batch.size());
        std::vector<std::optional<Compared>> compared(batch.size());
        const bool holding = options_.best > 0 || options_.bestPerKey > 0;
        ForEach(batch.size(), threads_, [&](std::size_t i) {
            const KeyPair pair = batch[i];
            TKeyTable second;
            if (readSeconds) {
                const LoadedKey loaded = reader_.load(names_[pair.second]);
                if (!loaded.key) {
                    pieces[i].error = loaded.error;
                    return;
                }
                second = *loaded.key;
            } else {
                second = *keys_[pair.second];
            }
            PairResult result = Compare(options_, *keys_[pair.first], second);
            if (holding)
                compared[i] = Compared{pair, second, std::move(result)};
            else if (selection_.reaches(result.bestCount))
                pieces[i].out = format(pair, second, result);
            if (options_.report)
                reported_ = result;
        });
        if (holding) {
            std::vector<Compared> settled;
            for (std::optional<Compared>& c : compared)
                if (c)
                    selection_.offer(c->pair.first, c->result.bestCount, std::move(*c), settled);
            writeKept(settled);
        }
        writer_.write(pieces, batch.size());
        if (reported_)
            WriteReport(options_, *keys_[0], *std::exchange(reported_, std::nullopt), writer_);
    }

    void writeKept(const std::vector<Compared>& kept)
    {
        std::vector<Piece> pieces(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            pieces[i].out = format(kept[i].pair, kept[i].second, kept[i].result);
        writer_.write(pieces, 0);
    }

    const Options& options_;
    const std::vector<std::string>& names_;
    const KeyReader& reader_;
    const unsigned threads_;
    Writer& writer_;
    PairSelection<Compared> selection_;
    std::vector<std::optional<TKeyTable>> keys_;
    std::optional<PairResult> reported_;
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
    const BatchPairs pairs =
        options.all ? BatchPairs::AllPairs(names.size()) : BatchPairs::TwoSets(firstSet, names.size() - firstSet);
    const Span slice = options.shard ? ShardPairs(pairs.size(), *options.shard) : Span{0, pairs.size()};

    Writer writer(options, slice.end - slice.begin);
    try {
        // The header once, in the first slice, so that slices joined in
        // order are one run's output.
        if (options.header && (!options.shard || options.shard->index == 1))
            writer.output(FormatHeader(options));
        const KeyReader reader(options, names);
        // The whole search spreads over the threads itself (its workers)
        // and keeps its tables in static storage: its pairs go one at a time.
        const unsigned threads = options.exhaustive ? 1 : options.threads;
        SliceRun(options, names, reader, threads, writer).run(pairs, slice);
    } catch (const OutputFailed& failed) {
        // A reader that has gone wants no more, and no message: as cat and
        // the other tools of a pipeline end.
        if (failed.error != std::errc::broken_pipe)
            writer.fail("keycmp: standard output: Stream write error: " + failed.error.message() + ".\n");
        return 1;
    }
    return writer.failed() ? 1 : 0;
}
