#include "SearchRows.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

RowRecords RecordsOf(std::vector<RowRecord> items)
{
    RowRecords records;
    for (const RowRecord& item : items)
        records.items[records.size++] = item;
    return records;
}

struct Walk {
    std::vector<unsigned> entered;
    std::vector<std::tuple<unsigned, unsigned, unsigned>> improvements; // row, column, count
};

Walk WalkOver(const std::vector<RowRecords>& rows)
{
    Walk walk;
    SearchRows(
        static_cast<unsigned>(rows.size()), [&rows](unsigned row) -> const RowRecords& { return rows[row]; },
        [&walk](unsigned row) { walk.entered.push_back(row); },
        [&walk](unsigned row, RowRecord record) { walk.improvements.emplace_back(row, record.column, record.count); });
    return walk;
}

// A later row's records count only where they beat the best of all rows
// before: a tie or a lower count is no improvement.
TEST(SearchRows, ReportsWhatBeatsEveryEarlierRow)
{
    const Walk walk = WalkOver({RecordsOf({{5, 3}, {9, 7}}), RecordsOf({{2, 5}, {4, 7}}), RecordsOf({}),
                                RecordsOf({{1, 2}, {30000, 8}})});
    EXPECT_EQ(walk.entered, (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(walk.improvements,
              (std::vector<std::tuple<unsigned, unsigned, unsigned>>{{0, 5, 3}, {0, 9, 7}, {3, 30000, 8}}));
}

// The walk ends with the first row that agrees in all 256 positions: no
// later row is entered, though it agrees as well.
TEST(SearchRows, StopsAfterTheFirstFullAgreement)
{
    const Walk walk = WalkOver({RecordsOf({{0, 200}}), RecordsOf({{7, 100}, {8, 256}}), RecordsOf({{0, 256}})});
    EXPECT_EQ(walk.entered, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(walk.improvements, (std::vector<std::tuple<unsigned, unsigned, unsigned>>{{0, 0, 200}, {1, 8, 256}}));
}

} // namespace
