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
    // One worker for each CPU the process may use, up to 16: the window's
    // search. A keycmp batch takes every CPU it may use (UsableCpus.h).
    static unsigned DefaultWorkers();

    // Starts up to `workers` worker threads, fewer where the system refuses
    // some.
    explicit RowPipeline(const RowScanner& scanner, unsigned workers = DefaultWorkers());
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Waits until row `row` is computed and returns its records, valid until
    // the next call. Each call asks for a higher row than the one before.
    const RowRecords& records(unsigned row);
    // Stops the workers and drops whatever they computed ahead.
    void stop();

    // The worker threads that started.
    unsigned workers() const;
    // The blocks of rows scanned so far, in all and on the caller's thread.
    // Each block is scanned once at most, and on the caller's thread only
    // where no worker started; the benchmark shows them and the tests hold
    // the pipeline to it.
    struct Scans {
        unsigned blocks = 0;
        unsigned onCallersThread = 0;
    };
    Scans scans() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
