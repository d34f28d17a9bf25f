#include "Batch.h"

#include "Exception.h"
#include "ExhaustiveCompare.h"
#include "FileSystem.h"
#include "KeyFile.h"
#include "ProgressBar.h"
#include "ResultFormat.h"
#include "ResultReport.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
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

void Write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QByteArray ErrorLine(const QString& name, const QString& message)
{
    return QStringLiteral("keycmp: %1: %2\n").arg(name, WithClosingPeriod(message)).toUtf8();
}

// A key file read as keycmp reads one, or the line that says why not.
struct LoadedKey {
    std::optional<SymbolKey> key;
    QByteArray error;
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
        if (options.keys.contains(QStringLiteral("-")))
            standardInput_ = read(QStringLiteral("-"));
    }

    LoadedKey load(const QString& name) const
    {
        return name == QLatin1String("-") ? standardInput_ : read(name);
    }

private:
    LoadedKey read(const QString& name) const
    {
        if (!NameFits(options_, name))
            return {std::nullopt, ErrorLine(name, QStringLiteral("a name with a tab or a line break does not fit in a TSV "
                                                                 "field; --format json takes it"))};
        try {
            // The whole search is the window's, on keys the window reads.
            if (options_.exhaustive)
                return {SymbolKeyOf(ReadKeyFile(name)), {}};
            return {ReadSymbolKeyFile(name, options_.size), {}};
        } catch (const Exception& error) {
            return {std::nullopt, ErrorLine(name, error.Message())};
        }
    }

    const Options& options_;
    LoadedKey standardInput_;
};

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

LoadedKeys LoadKeys(const Options& options, const KeyReader& reader, unsigned threads)
{
    LoadedKeys loaded;
    loaded.keys.resize(static_cast<std::size_t>(options.keys.size()));
    ForEach(loaded.keys.size(), threads, [&](std::size_t i) {
        const QString& name = options.keys[static_cast<qsizetype>(i)];
        LoadedKey& key = loaded.keys[i] = reader.load(name);
        if (!key.key || !options.inverse || i == 0) {
            key.second = key.key;
            return;
        }
        try {
            key.second = InverseOfKey(*key.key);
        } catch (const Exception& error) {
            key = {std::nullopt, ErrorLine(name, error.Message())};
        }
    });
    for (const LoadedKey& key : loaded.keys)
        loaded.partial = loaded.partial || (key.key && !key.key->full());
    return loaded;
}

PairResult Compare(const Options& options, const SymbolKey& key1, const SymbolKey& key2)
{
    return options.exhaustive ? CompareExhaustive(*WholeKey(key1), *WholeKey(key2), options.ties)
                              : CompareKeys(key1, key2, options.ties);
}

// What one pair or one file gives: its lines on standard output and on
// standard error, written in order once its chunk is done.
struct Piece {
    QByteArray out;
    QByteArray error;
};

class Writer {
public:
    explicit Writer(std::uint64_t total) : bar_(total) {}

    void write(const std::vector<Piece>& pieces, std::size_t pairs)
    {
        for (const Piece& piece : pieces) {
            if (!piece.error.isEmpty()) {
                bar_.wipe();
                std::fflush(stdout);
                Write(stderr, piece.error);
                failed_ = true;
            }
            Write(stdout, piece.out);
        }
        std::fflush(stdout);
        done_ += pairs;
        bar_.advance(done_);
    }

    void fail(const QByteArray& error)
    {
        std::fflush(stdout);
        Write(stderr, error);
        failed_ = true;
    }

    bool failed() const { return failed_; }

private:
    ProgressBar bar_;
    std::uint64_t done_ = 0;
    bool failed_ = false;
};

QByteArray PairPiece(const Options& options, bool partial, const QString& name1, const SymbolKey& key1,
                     const QString& name2, const SymbolKey& key2, PairResult* kept = nullptr)
{
    const PairResult result = Compare(options, key1, key2);
    const QByteArray text = FormatPair(options, {name1, name2, key1, key2, result, partial});
    if (kept)
        *kept = result;
    return text;
}

void WriteReport(const Options& options, const SymbolKey& key1, const PairResult& result, Writer& writer)
{
    TPermRow best;
    BuildPermRow(key1.values, result.bestP1, best);
    std::vector<std::string> lines = ResultReportLines(best, result.bestCount);
    // An entry not known stays one, so that the report reads back as the
    // key: with such entries the row is always 0, key 1 itself.
    for (std::size_t i = 0; i < KeyLength; ++i)
        if (!key1.known[i])
            lines[i].assign(1, '?');
    QByteArray bytes;
    for (const std::string& line : lines)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    try {
        WriteFileReplacing(options.report, bytes);
    } catch (const Exception& error) {
        writer.fail(ErrorLine(options.report, error.Message()));
    }
}

// KEY1 against each KEY2 in turn.
void RunAgainstFirst(const Options& options, const LoadedKeys& loaded, unsigned threads, Writer& writer)
{
    const QString& name1 = options.keys.front();
    const LoadedKey& first = loaded.keys.front();
    if (!first.key) {
        writer.fail(first.error);
        return;
    }
    const qsizetype others = options.keys.size() - 1;
    const std::size_t chunk = ChunkPairs(options);
    for (qsizetype begin = 0; begin < others; begin += static_cast<qsizetype>(chunk)) {
        const std::size_t count = std::min<std::size_t>(chunk, static_cast<std::size_t>(others - begin));
        std::vector<Piece> pieces(count);
        std::optional<PairResult> reported;
        ForEach(count, threads, [&](std::size_t i) {
            const qsizetype k = begin + 1 + static_cast<qsizetype>(i);
            const LoadedKey& second = loaded.keys[static_cast<std::size_t>(k)];
            if (!second.key) {
                pieces[i].error = second.error;
                return;
            }
            PairResult result;
            pieces[i].out = PairPiece(options, loaded.partial, name1, *first.key, options.keys[k], *second.second, &result);
            if (!options.report.isEmpty())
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
            compared[k].out = PairPiece(options, loaded.partial, options.keys[static_cast<qsizetype>(i)], *keys[i].key,
                                        options.keys[static_cast<qsizetype>(j)], *keys[j].second);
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
    const std::uint64_t n = static_cast<std::uint64_t>(options.keys.size());
    Writer writer(options.all ? n * (n - 1) / 2 : n - 1);
    // The whole search keeps its tables in static storage and spreads over
    // the processors itself: its pairs go one at a time.
    const unsigned threads = options.exhaustive ? 1 : options.threads;
    const LoadedKeys loaded = LoadKeys(options, KeyReader(options), options.threads);
    Write(stdout, FormatHeader(options, loaded.partial));
    if (options.all)
        RunAllPairs(options, loaded, threads, writer);
    else
        RunAgainstFirst(options, loaded, threads, writer);
    // Results that did not all reach their file (a full disk) are no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        writer.fail(ErrorLine(QStringLiteral("standard output"), QStringLiteral("Stream write error")));
        return 1;
    }
    return writer.failed() ? 1 : 0;
}
