#pragma once

#include "RowScan.h"

// The search's walk over the rows, the one loop the window and the benchmark
// share. Rows go in order from 0 up to `rows` - 1: first `enterRow(row)`,
// where the window dispatches its events and sets its caption; then every
// record of the row, from `recordsOf(row)`, that beats the best count so far
// goes in column order to `improve(row, record)`. Ties are not improvements.
// The walk ends after the first row that reaches a full agreement.
template <class RecordsOf, class EnterRow, class Improve>
void SearchRows(unsigned rows, RecordsOf&& recordsOf, EnterRow&& enterRow, Improve&& improve)
{
    unsigned best = 0;
    for (unsigned row = 0; row < rows; ++row) {
        enterRow(row);
        const RowRecords& records = recordsOf(row);
        for (unsigned i = 0; i < records.size; ++i)
            // Kept on purpose: strictly greater, so a tie goes to the pair met
            // first; pinned by CompareTest::reportsImprovementsAndResult.
            if (records.items[i].count > best) {
                best = records.items[i].count;
                improve(row, records.items[i]);
            }
        if (records.reachedFullAgreement())
            return;
    }
}
