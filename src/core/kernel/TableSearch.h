#pragma once

#include "RowPipeline.h"
#include "SearchRows.h"
#include "SearchedRows.h"

// The compare's whole search over two filled permutation tables, the one
// that the window, keycmp --exhaustive and the benchmarks run: the scanner of
// the fastest kernel path, prepared once, and the search's walk (SearchRows.h)
// over a row pipeline on that scanner. The tables must not change while the
// search lives.
class TableSearch {
public:
    TableSearch(const TPermTable& rows, const TPermTable& columns) : scanner_(rows, columns, FastestKernelPath())
    {
        scanner_.prepare();
    }

    // Walks the rows as SearchRows does, with `enterRow` and `improve`, on a
    // pipeline that asks for `workers`: all of them, or the first ones in a
    // build under the sanitizers (SearchedRows.h). Returns the blocks the pipeline
    // scanned, counted once its workers have stopped, so that a caller can
    // tell whether its own thread scanned any.
    template <class EnterRow, class Improve>
    RowPipeline::Scans run(EnterRow&& enterRow, Improve&& improve, unsigned workers = RowPipeline::DefaultWorkers()) const
    {
        RowPipeline pipeline(scanner_, workers);
        SearchRows(
            SearchedRowCount, [&pipeline](unsigned row) -> const RowRecords& { return pipeline.records(row); }, enterRow,
            improve);
        pipeline.stop();
        return pipeline.scans();
    }

private:
    RowScanner scanner_;
};
