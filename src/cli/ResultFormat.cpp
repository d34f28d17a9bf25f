#include "ResultFormat.h"

#include "ResultReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

constexpr int GridSide = 16;

// Row r of the grid: key 1's positions 16 r to 16 r + 15, '#' where key 1
// and the row's map of key 2 agree, '.' where they do not.
QStringList Grid(const PairOutput& pair)
{
    TPermRow mapped;
    BuildPermRow(pair.key2, pair.result.row, mapped);
    TPermRow first;
    BuildPermRow(pair.key1, pair.result.bestP1, first);
    QStringList rows;
    for (int r = 0; r < GridSide; ++r) {
        QString line;
        for (int c = 0; c < GridSide; ++c) {
            const int i = r * GridSide + c;
            if (c != 0)
                line += u' ';
            line += first[i] == mapped[i] ? u'#' : u'.';
        }
        rows.append(line);
    }
    return rows;
}

QStringList ProgressLines(const PairResult& result)
{
    QStringList lines;
    for (const ProgressLine& line : result.progress)
        lines.append(QString::fromStdString(ProgressLineText(line.p1, line.p2, line.count)));
    return lines;
}

QString TiesText(const PairResult& result)
{
    QStringList ties;
    for (const PermIndex tie : result.ties)
        ties.append(QString::number(tie));
    return ties.join(u' ');
}

QByteArray Text(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    QString out;
    if (options.progress)
        for (const QString& line : ProgressLines(r))
            out += line + u'\n';
    out += QStringLiteral("%1 %2: %3 of 256 agree at row %4 (start %5, step %6)\n")
               .arg(pair.key1Name, pair.key2Name)
               .arg(r.bestCount)
               .arg(r.row)
               .arg(PermStart(r.row))
               .arg(PermStep(r.row));
    if (options.ties)
        out += QStringLiteral("  ties: %1\n").arg(r.ties.empty() ? QStringLiteral("none") : TiesText(r));
    if (options.show) {
        for (const QString& row : Grid(pair))
            out += QStringLiteral("  ") + row + u'\n';
        out += u'\n';
    }
    return out.toUtf8();
}

QByteArray Tsv(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    QStringList fields{pair.key1Name,
                       pair.key2Name,
                       QString::number(r.bestCount),
                       QString::number(r.row),
                       QString::number(PermStart(r.row)),
                       QString::number(PermStep(r.row))};
    if (options.ties)
        fields.append(TiesText(r));
    return (fields.join(u'\t') + u'\n').toUtf8();
}

QByteArray Json(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    QJsonObject object{{QStringLiteral("key1"), pair.key1Name},
                       {QStringLiteral("key2"), pair.key2Name},
                       {QStringLiteral("count"), r.bestCount},
                       {QStringLiteral("row"), r.row},
                       {QStringLiteral("start"), PermStart(r.row)},
                       {QStringLiteral("step"), PermStep(r.row)}};
    if (options.ties) {
        QJsonArray ties;
        for (const PermIndex tie : r.ties)
            ties.append(tie);
        object.insert(QStringLiteral("ties"), ties);
    }
    if (options.progress)
        object.insert(QStringLiteral("progress"), QJsonArray::fromStringList(ProgressLines(r)));
    if (options.show)
        object.insert(QStringLiteral("show"), QJsonArray::fromStringList(Grid(pair)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QByteArray FormatHeader(const Options& options)
{
    if (options.format != Options::Tsv)
        return {};
    return options.ties ? "key1\tkey2\tcount\trow\tstart\tstep\tties\n" : "key1\tkey2\tcount\trow\tstart\tstep\n";
}

QByteArray FormatPair(const Options& options, const PairOutput& pair)
{
    switch (options.format) {
    case Options::Text: return Text(options, pair);
    case Options::Tsv: return Tsv(options, pair);
    case Options::Json: return Json(options, pair);
    }
    return {};
}

bool NameFits(const Options& options, const QString& name)
{
    return options.format != Options::Tsv
        || !(name.contains(u'\t') || name.contains(u'\n') || name.contains(u'\r'));
}
