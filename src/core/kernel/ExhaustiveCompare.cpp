/*
 * Fills two static permutation tables from the keys, lets the search report its records into one
 * result, then optionally recounts the best row to collect ties.
 */
#include "ExhaustiveCompare.h"

#include "TableSearch.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;

unsigned PlainCount(const TPermRow& a, const TPermRow& b)
{
    // Adds one for each position where both rows hold the same value: 3 1 2 against 3 2 2 gives 2.
    return static_cast<unsigned>(std::inner_product(a, a + KeyLength, b, 0u, std::plus<>(), std::equal_to<>()));
}

} // namespace

PairResult CompareExhaustive(const TKeyTable& key1, const TKeyTable& key2, bool withTies, unsigned workers)
{
    AdviseHugePages(gRows, sizeof gRows);
    AdviseHugePages(gColumns, sizeof gColumns);
    BuildPermTable(key1, gRows);
    BuildPermTable(key2, gColumns);
    PairResult result;
    TableSearch(gRows, gColumns)
        .run([](unsigned) {},
             [&result](unsigned row, RowRecord record) {
                 result.progress.push_back({static_cast<std::uint16_t>(row), record.column, record.count});
                 // Nothing is compared here, so the last record delivered stands as the best.
                 result.bestCount = record.count;
                 result.bestP1 = static_cast<std::uint16_t>(row);
                 result.row = record.column;
             },
             workers);
    // A best of 0 leaves ties empty; otherwise they come in ascending order and include the
    // winning column itself.
    if (withTies && result.bestCount != 0)
        for (std::size_t n = 0; n < PermRowCount; ++n)
            if (PlainCount(gRows[result.bestP1], gColumns[n]) == result.bestCount)
                result.ties.push_back(static_cast<PermIndex>(n));
    return result;
}
