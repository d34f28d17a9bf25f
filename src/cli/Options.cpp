#include "Options.h"

#include "RowPipeline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QString UsageError(const QString& message)
{
    return QStringLiteral("keycmp: %1\nTry 'keycmp --help' for more information.\n").arg(message);
}

} // namespace

ParsedOptions ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares key files, read as Key Compare loads them: for each pair, the affine re-indexing\n"
        "(start + i * step) mod 256 of the second key that agrees with the first in the most positions, as\n"
        "Key Compare's compare finds it, with that count, its row and its map. A line \"?\" is an entry\n"
        "not known; with --size N a key has N entries, and may be one line of N letters.\n"
        "\n"
        "  keycmp KEY1 KEY2 [KEY2...]   KEY1 against each KEY2 in turn\n"
        "  keycmp --all KEY...          every pair of the keys, each once, in the order given\n"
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
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Keys of N entries, 2 to 256 (default 256), and the maps (start + i * step) mod N."),
                                  QStringLiteral("N"));
    const QCommandLineOption inverse(QStringLiteral("inverse"),
                                     QStringLiteral("Compare KEY1 with the inverse of each other key, which must be a permutation."));
    parser.addOptions({all, format, ties, show, progress, report, exhaustive, threads, size, inverse, help, version});
    parser.addPositionalArgument(QStringLiteral("KEY"), QStringLiteral("Key files."), QStringLiteral("KEY..."));

    ParsedOptions parsed;
    if (!parser.parse(arguments)) {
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
    options.all = parser.isSet(all);
    options.ties = parser.isSet(ties);
    options.show = parser.isSet(show);
    options.progress = parser.isSet(progress);
    options.report = parser.value(report);
    options.exhaustive = parser.isSet(exhaustive);
    options.inverse = parser.isSet(inverse);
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
    if (parser.isSet(size)) {
        bool ok = false;
        const uint n = parser.value(size).toUInt(&ok);
        if (ok && n >= 2 && n <= 256)
            options.size = n;
        else
            error = QStringLiteral("--size takes a number from 2 to 256, not '%1'.").arg(parser.value(size));
    }
    if (options.keys.size() < 2)
        error = QStringLiteral("two key files or more are needed.");
    else if (parser.isSet(report) && (options.keys.size() != 2 || options.report.isEmpty()))
        error = QStringLiteral("--report needs exactly two key files and a file name.");
    else if (options.size != 256 && (parser.isSet(report) || options.exhaustive))
        error = QStringLiteral("--report and --exhaustive go with keys of 256 entries only.");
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
