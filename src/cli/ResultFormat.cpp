#include "ResultFormat.h"

#include "AffineMaps.h"
#include "ResultReport.h"
#include "SymbolKeyLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

constexpr std::size_t GridSide = 16;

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
QChar Mark(const SymbolKey& key1, const SymbolKey& mapped, std::size_t i, QChar agree)
{
    if (!key1.known[i] || !mapped.known[i])
        return u'?';
    return key1.values[i] == mapped.values[i] ? agree : QChar(u'.');
}

// Keys of letters: key 1, the mapped key 2 under it, and the marks under
// both, so that a run of agreeing positions shows as a run of '|'.
QStringList Letters(const PairOutput& pair)
{
    const SymbolKey mapped = Mapped(pair);
    QString marks;
    for (std::size_t i = 0; i < mapped.size; ++i)
        marks += Mark(pair.key1, mapped, i, u'|');
    return {QString::fromLatin1(SymbolLine(pair.key1)), QString::fromLatin1(SymbolLine(mapped)), marks};
}

// Row r of the grid: key 1's positions 16 r to 16 r + 15, '#' where key 1
// and the row's map of key 2 agree, '.' where they do not (and '?' where
// either is not known); the last row is short where the keys are.
QStringList Grid(const PairOutput& pair)
{
    if (pair.key1.letters && pair.key2.letters)
        return Letters(pair);
    const SymbolKey mapped = Mapped(pair);
    QStringList rows;
    for (std::size_t r = 0; r * GridSide < mapped.size; ++r) {
        QString line;
        for (std::size_t i = r * GridSide; i < std::min(mapped.size, (r + 1) * GridSide); ++i) {
            if (i != r * GridSide)
                line += u' ';
            line += Mark(pair.key1, mapped, i, u'#');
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
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    const bool partial = !pair.key1.full() || !pair.key2.full();
    out += QStringLiteral("%1 %2: %3 of %4 %5at row %6 (start %7, step %8)\n")
               .arg(pair.key1Name, pair.key2Name)
               .arg(r.bestCount)
               .arg(partial ? r.known : options.size)
               .arg(partial ? QStringLiteral("known agree ") : QStringLiteral("agree "))
               .arg(r.row)
               .arg(maps.start(r.row))
               .arg(maps.step(r.row));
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
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    QStringList fields{pair.key1Name, pair.key2Name, QString::number(r.bestCount)};
    if (WithKnown(options, pair.partialRun))
        fields.append(QString::number(r.known));
    fields << QString::number(r.row) << QString::number(maps.start(r.row)) << QString::number(maps.step(r.row));
    if (options.ties)
        fields.append(TiesText(r));
    return (fields.join(u'\t') + u'\n').toUtf8();
}

QByteArray Json(const Options& options, const PairOutput& pair)
{
    const PairResult& r = pair.result;
    const AffineMaps& maps = AffineMaps::OfSize(options.size);
    QJsonObject object{{QStringLiteral("key1"), pair.key1Name},
                       {QStringLiteral("key2"), pair.key2Name},
                       {QStringLiteral("count"), r.bestCount},
                       {QStringLiteral("row"), r.row},
                       {QStringLiteral("start"), static_cast<qint64>(maps.start(r.row))},
                       {QStringLiteral("step"), static_cast<qint64>(maps.step(r.row))}};
    if (WithKnown(options, pair.partialRun))
        object.insert(QStringLiteral("known"), r.known);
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

QByteArray FormatHeader(const Options& options, bool partialRun)
{
    if (options.format != Options::Tsv)
        return {};
    const QByteArray known = WithKnown(options, partialRun) ? "\tknown" : "";
    return "key1\tkey2\tcount" + known + "\trow\tstart\tstep" + (options.ties ? "\tties\n" : "\n");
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
