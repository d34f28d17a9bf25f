#include "Options.h"

#include "RowPipeline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <limits>

namespace {

// --against takes every name after it up to the next option, which
// QCommandLineParser has no way to say: they are taken out before it parses.
QStringList TakeSecondSet(QStringList& arguments, bool& given)
{
    QStringList names;
    for (qsizetype i = 1; i < arguments.size();) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] != QLatin1String("--against")) {
            ++i;
            continue;
        }
        given = true;
        arguments.removeAt(i);
        while (i < arguments.size() && (arguments[i] == QLatin1String("-") || !arguments[i].startsWith(u'-')))
            names.append(arguments.takeAt(i));
    }
    return names;
}

// A count from 1 (or `least`) to `most`, or nothing.
std::optional<qulonglong> Count(const QString& text, qulonglong least, qulonglong most)
{
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

} // namespace

QString UsageError(const QString& message)
{
    return QStringLiteral("keycmp: %1\nTry 'keycmp --help' for more information.\n").arg(message);
}

QString KeyCountError(const Options& options, qsizetype first, qsizetype second)
{
    if (options.twoSets && (first < 1 || second < 1))
        return QStringLiteral("--against needs a key file or more in each set.");
    if (!options.twoSets && first < 2)
        return QStringLiteral("two key files or more are needed.");
    return {};
}

ParsedOptions ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares key files, read as Key Compare loads them: for each pair, the affine re-indexing\n"
        "(start + i * step) mod 256 of the second key that agrees with the first in the most positions, as\n"
        "Key Compare's compare finds it, with that count, its row and its map.\n"
        "\n"
        "  keycmp KEY1 KEY2 [KEY2...]   KEY1 against each KEY2 in turn\n"
        "  keycmp --all KEY...          every pair of the keys, each once, in the order given\n"
        "  keycmp KEY... --against KEY...\n"
        "                               each key of the first set against each of the second\n"
        "\n"
        "A KEY of - is standard input. Exit status: 0 when every pair was compared, 1 when a file could not be\n"
        "read or is not a key (the others are still compared), 2 for a wrong command line."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit."));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Compare every pair of the keys given."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Output format: text (the default), tsv or json (JSON Lines)."),
                                    QStringLiteral("text|tsv|json"), QStringLiteral("text"));
    const QCommandLineOption ties(QStringLiteral("ties"), QStringLiteral("Also list every row that reaches the count, in row order."));
    const QCommandLineOption show(QStringLiteral("show"),
                                  QStringLiteral("Draw where the keys agree: a 16 x 16 grid of key 1's positions, # where they agree."));
    const QCommandLineOption progress(QStringLiteral("progress"), QStringLiteral("Also give the progress lines Key Compare shows."));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Write the result list as Key Compare's \"Save Result Key\" does (two keys only)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption exhaustive(QStringLiteral("exhaustive"),
                                        QStringLiteral("Run Key Compare's whole search, every row of both tables, instead of row 0 alone."));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Compare on N threads (default: one a processor, %1 here).").arg(RowPipeline::DefaultWorkers()),
                                     QStringLiteral("N"));
    const QCommandLineOption filesFrom(QStringLiteral("files-from"),
                                       QStringLiteral("Also compare the keys named in LIST, one a line (- for standard input)."),
                                       QStringLiteral("LIST"));
    const QCommandLineOption against(QStringLiteral("against"),
                                     QStringLiteral("Compare each key with each KEY named after this option, up to the next one."),
                                     QStringLiteral("KEY..."));
    const QCommandLineOption againstFrom(QStringLiteral("against-from"),
                                         QStringLiteral("Compare each key with each key named in LIST, one a line."),
                                         QStringLiteral("LIST"));
    const QCommandLineOption null({QStringLiteral("0"), QStringLiteral("null")},
                                  QStringLiteral("Names in a LIST end at a NUL byte, as find -print0 writes them."));
    const QCommandLineOption minCount(QStringLiteral("min-count"),
                                      QStringLiteral("Write only the pairs whose count reaches N."), QStringLiteral("N"));
    const QCommandLineOption best(QStringLiteral("best"),
                                  QStringLiteral("Write only the N pairs of highest count, best first, once all are compared."),
                                  QStringLiteral("N"));
    const QCommandLineOption bestPerKey(QStringLiteral("best-per-key"),
                                        QStringLiteral("Write only the N pairs of highest count of each first key, best first."),
                                        QStringLiteral("N"));
    const QCommandLineOption shard(QStringLiteral("shard"),
                                   QStringLiteral("Compare only the K-th of N slices of the pairs; slices 1 to N joined in order are one run's output."),
                                   QStringLiteral("K/N"));
    const QCommandLineOption noHeader(QStringLiteral("no-header"), QStringLiteral("Leave out the TSV header line."));
    parser.addOptions({all, against, filesFrom, againstFrom, null, format, ties, show, progress, report, minCount, best,
                       bestPerKey, shard, noHeader, exhaustive, threads, help, version});
    parser.addPositionalArgument(QStringLiteral("KEY"), QStringLiteral("Key files."), QStringLiteral("KEY..."));

    QStringList rest = arguments;
    bool secondSetGiven = false;
    const QStringList secondSet = TakeSecondSet(rest, secondSetGiven);
    ParsedOptions parsed;
    if (!parser.parse(rest)) {
        parsed.error = UsageError(parser.errorText());
        parsed.status = 2;
        return parsed;
    }
    if (parser.isSet(help)) {
        parsed.output = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.output = QStringLiteral("keycmp %1\n").arg(QCoreApplication::applicationVersion());
        return parsed;
    }

    Options options;
    options.keys = parser.positionalArguments();
    options.keysFrom = parser.value(filesFrom);
    options.twoSets = secondSetGiven || parser.isSet(againstFrom);
    options.against = secondSet;
    options.againstFrom = parser.value(againstFrom);
    options.nullSeparated = parser.isSet(null);
    options.all = parser.isSet(all);
    options.header = !parser.isSet(noHeader);
    options.ties = parser.isSet(ties);
    options.show = parser.isSet(show);
    options.progress = parser.isSet(progress);
    options.report = parser.value(report);
    options.exhaustive = parser.isSet(exhaustive);
    options.threads = RowPipeline::DefaultWorkers();

    QString error;
    const QString formatName = parser.value(format);
    if (formatName == QLatin1String("text"))
        options.format = Options::Text;
    else if (formatName == QLatin1String("tsv"))
        options.format = Options::Tsv;
    else if (formatName == QLatin1String("json"))
        options.format = Options::Json;
    else
        error = QStringLiteral("--format takes text, tsv or json, not '%1'.").arg(formatName);
    if (parser.isSet(threads)) {
        bool ok = false;
        const uint n = parser.value(threads).toUInt(&ok);
        if (ok && n >= 1 && n <= 1024)
            options.threads = n;
        else
            error = QStringLiteral("--threads takes a number from 1 to 1024, not '%1'.").arg(parser.value(threads));
    }
    if (parser.isSet(minCount)) {
        if (const auto n = Count(parser.value(minCount), 0, 256))
            options.selection.minCount = static_cast<int>(*n);
        else
            error = QStringLiteral("--min-count takes a count from 0 to 256, not '%1'.").arg(parser.value(minCount));
    }
    for (const QCommandLineOption* option : {&best, &bestPerKey}) {
        if (!parser.isSet(*option))
            continue;
        if (const auto n = Count(parser.value(*option), 1, std::numeric_limits<std::size_t>::max() / 2)) {
            options.selection.best = static_cast<std::size_t>(*n);
            options.selection.perFirstKey = option == &bestPerKey;
        } else {
            error = QStringLiteral("--%1 takes a number from 1 up, not '%2'.").arg(option->names().front(), parser.value(*option));
        }
    }
    if (parser.isSet(shard)) {
        options.shard = ParseShard(parser.value(shard).toStdString());
        if (!options.shard)
            error = QStringLiteral("--shard takes K/N, two numbers with 1 <= K <= N, not '%1'.").arg(parser.value(shard));
    }
    const bool lists = parser.isSet(filesFrom) || parser.isSet(againstFrom);
    const QString listError = KeyCountError(options, options.keys.size(), options.against.size());
    if (!lists && !listError.isEmpty())
        error = listError;
    else if (options.all && options.twoSets)
        error = QStringLiteral("--all and --against do not go together: --all compares the keys of one set.");
    else if (parser.isSet(best) && parser.isSet(bestPerKey))
        error = QStringLiteral("--best and --best-per-key do not go together: give one of them.");
    else if (options.nullSeparated && !lists)
        error = QStringLiteral("--null goes with --files-from or --against-from, whose names it ends.");
    else if (options.keysFrom == QLatin1String("-") && options.againstFrom == QLatin1String("-"))
        error = QStringLiteral("--files-from - and --against-from - cannot both read standard input.");
    else if ((options.keysFrom == QLatin1String("-") || options.againstFrom == QLatin1String("-"))
             && (options.keys.contains(QStringLiteral("-")) || options.against.contains(QStringLiteral("-"))))
        error = QStringLiteral("a list and a key cannot both be standard input.");
    else if (parser.isSet(report) && (lists || options.twoSets || options.shard || parser.isSet(minCount)
                                      || options.selection.best > 0))
        error = QStringLiteral("--report writes one pair's result list: it goes with two key files on the command "
                               "line alone, not with --files-from, --against, --shard, --min-count or --best.");
    else if (parser.isSet(report) && (options.keys.size() != 2 || options.report.isEmpty()))
        error = QStringLiteral("--report needs exactly two key files and a file name.");
    else if (options.format == Options::Tsv && (options.show || options.progress))
        error = QStringLiteral("--show and --progress go with --format text or json, not tsv.");

    if (!error.isEmpty()) {
        parsed.error = UsageError(error);
        parsed.status = 2;
        return parsed;
    }
    parsed.options = options;
    return parsed;
}
