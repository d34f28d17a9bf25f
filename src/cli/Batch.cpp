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

// A key file read as the window reads one, or the line that says why not.
struct LoadedKey {
    std::optional<TKeyTable> key;
    QByteArray error;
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
            return {ReadKeyFile(name), {}};
        } catch (const Exception& error) {
            return {std::nullopt, ErrorLine(name, error.Message())};
        }
    }

    const Options& options_;
    LoadedKey standardInput_;
};

PairResult Compare(const Options& options, const TKeyTable& key1, const TKeyTable& key2)
{
    return options.exhaustive ? CompareExhaustive(key1, key2, options.ties) : ComparePair(key1, key2, options.ties);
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

QByteArray PairPiece(const Options& options, const QString& name1, const TKeyTable& key1, const QString& name2,
                     const TKeyTable& key2, PairResult* kept = nullptr)
{
    const PairResult result = Compare(options, key1, key2);
    const QByteArray text = FormatPair(options, {name1, name2, key1, key2, result});
    if (kept)
        *kept = result;
    return text;
}

void WriteReport(const Options& options, const TKeyTable& key1, const PairResult& result, Writer& writer)
{
    TPermRow best;
    BuildPermRow(key1, result.bestP1, best);
    QByteArray bytes;
    for (const std::string& line : ResultReportLines(best, result.bestCount))
        bytes += QByteArray::fromStdString(line) + "\r\n";
    try {
        WriteFileReplacing(options.report, bytes);
    } catch (const Exception& error) {
        writer.fail(ErrorLine(options.report, error.Message()));
    }
}

// KEY1 against each KEY2 in turn.
void RunAgainstFirst(const Options& options, const KeyReader& reader, unsigned threads, Writer& writer)
{
    const QString& name1 = options.keys.front();
    const LoadedKey first = reader.load(name1);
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
            const QString& name2 = options.keys[begin + 1 + static_cast<qsizetype>(i)];
            const LoadedKey second = reader.load(name2);
            if (!second.key) {
                pieces[i].error = second.error;
                return;
            }
            PairResult result;
            pieces[i].out = PairPiece(options, name1, *first.key, name2, *second.key, &result);
            if (!options.report.isEmpty())
                reported = result;
        });
        writer.write(pieces, count);
        if (reported)
            WriteReport(options, *first.key, *reported, writer);
    }
}

// Every pair i < j of the keys, in order: each file is read once.
void RunAllPairs(const Options& options, const KeyReader& reader, unsigned threads, Writer& writer)
{
    const std::size_t n = static_cast<std::size_t>(options.keys.size());
    std::vector<std::optional<TKeyTable>> keys(n);
    std::vector<Piece> pieces(n);
    ForEach(n, threads, [&](std::size_t i) {
        LoadedKey loaded = reader.load(options.keys[static_cast<qsizetype>(i)]);
        keys[i] = loaded.key;
        pieces[i].error = std::move(loaded.error);
    });
    writer.write(pieces, 0);

    const std::size_t chunk = ChunkPairs(options);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    pairs.reserve(chunk);
    const auto flush = [&] {
        std::vector<Piece> compared(pairs.size());
        ForEach(pairs.size(), threads, [&](std::size_t k) {
            const auto [i, j] = pairs[k];
            compared[k].out = PairPiece(options, options.keys[static_cast<qsizetype>(i)], *keys[i],
                                        options.keys[static_cast<qsizetype>(j)], *keys[j]);
        });
        writer.write(compared, pairs.size());
        pairs.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!keys[i])
            continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!keys[j])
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
    Write(stdout, FormatHeader(options));
    const KeyReader reader(options);
    // The whole search keeps its tables in static storage and spreads over
    // the processors itself: its pairs go one at a time.
    const unsigned threads = options.exhaustive ? 1 : options.threads;
    if (options.all)
        RunAllPairs(options, reader, threads, writer);
    else
        RunAgainstFirst(options, reader, threads, writer);
    // Results that did not all reach their file (a full disk) are no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        writer.fail(ErrorLine(QStringLiteral("standard output"), QStringLiteral("Stream write error")));
        return 1;
    }
    return writer.failed() ? 1 : 0;
}
