#pragma once

#include "RowScan.h"

#include <memory>

// Computes row records ahead of the caller on worker threads, so the caller
// (the window's thread, which dispatches events between rows) only replays
// finished rows in order. Rows are handed out strictly in increasing order.
// Where the system lets no worker start, the caller computes the rows itself
// as it asks for them.
class RowPipeline {
public:
    explicit RowPipeline(const RowScanner& scanner);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Waits until row `row` is computed and returns its records, valid until
    // the next call. Each call asks for a higher row than the one before.
    const RowRecords& records(unsigned row);
    // Stops the workers and drops whatever they computed ahead.
    void stop();

    // The worker threads a pipeline starts where the system lets them: one
    // a processor the program may use, up to a cap. Other work that spreads
    // over the machine's processors takes as many.
    static unsigned WorkerThreads();

private:
    struct State;
    std::unique_ptr<State> state_;
};
