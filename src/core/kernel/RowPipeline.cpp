#include "RowPipeline.h"

#include "UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

namespace {

constexpr unsigned TableRows = PermRowCount;

// Fast paths get blocks big enough that one sweep of the column data serves
// many rows; the reference path gets small ones so a stop never waits long.
unsigned BlockRowsFor(KernelPath path) { return path.kind == KernelPath::Reference ? 4 : 128; }

// Enough finished blocks to ride out a busy stretch on the caller's side and
// to keep every worker busy, at about 130 KiB of records per block. Without
// a worker the caller scans each block as it reaches it, into the one slot.
unsigned SlotsFor(unsigned workers) { return workers == 0 ? 1 : std::max(8u, 2 * workers); }

constexpr unsigned NoBlock = ~0u;

// Set on the pipelines' worker threads, so that a scan knows whether it runs
// on a worker or on the caller's thread.
thread_local bool tOnWorker = false;

// Tells the processor that this thread is spinning, which frees the core's
// other hardware thread and saves power while it waits.
void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(_M_ARM64)
    __yield();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The caller's thread has the window to serve between rows, and the display
// server answers it: both must get a core the moment they need one, or every
// row waits on them. The workers take what is left.
void LowerWorkerPriority()
{
#ifdef _WIN32
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
    constexpr int Niceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), Niceness);
#endif
}

} // namespace

struct RowPipeline::State {
    explicit State(const RowScanner& s)
        : scanner(s), blockRows(BlockRowsFor(s.path())), blockCount((TableRows + blockRows - 1) / blockRows)
    {
    }

    const RowScanner& scanner;
    const unsigned blockRows;
    const unsigned blockCount;
    // Sized once the workers have started, for those that did; a worker
    // claims no block before.
    unsigned slotCount = 0;
    std::unique_ptr<RowRecords[]> ring;
    // Which block each slot holds finished, published with release so the
    // caller may read the records after seeing it.
    std::unique_ptr<std::atomic<unsigned>[]> slotReady;

    std::mutex mutex;
    std::condition_variable workCv;  // workers wait for a free slot
    std::condition_variable readyCv; // the caller waits for its block
    // Guarded by mutex.
    unsigned nextBlock = 0;
    std::unique_ptr<bool[]> slotBusy;
    std::exception_ptr error;
    bool ringReady = false;
    // Written under mutex, also read by workers mid-block without it.
    std::atomic<unsigned> releasedBlocks{0}; // the caller is done with every block below
    std::atomic<bool> stopping{false};
    std::atomic<unsigned> blocksScanned{0};
    std::atomic<unsigned> blocksScannedByCaller{0};

    std::vector<std::thread> workers;
    unsigned startedWorkers = 0;

    // Caller's side only.
    unsigned currentBlock = NoBlock;
    bool stopped = false;

    // Sizes the ring for the workers that started and lets them claim.
    void makeRing();
    void work();
    bool claim(unsigned& block);
    // Fills the block's slot with its rows' records.
    void scanBlock(unsigned block);
};

bool RowPipeline::State::claim(unsigned& block)
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopping.load(std::memory_order_relaxed))
            return false;
        // Blocks the caller already skipped past are not worth computing.
        nextBlock = std::max(nextBlock, releasedBlocks.load(std::memory_order_relaxed));
        if (nextBlock >= blockCount)
            return false;
        // A slot is reused only once the caller has left the block it held
        // and no worker is still writing an abandoned block into it.
        if (ringReady && nextBlock < releasedBlocks.load(std::memory_order_relaxed) + slotCount
            && !slotBusy[nextBlock % slotCount])
            break;
        workCv.wait(lock);
    }
    block = nextBlock++;
    slotBusy[block % slotCount] = true;
    return true;
}

void RowPipeline::State::makeRing()
{
    const unsigned slots = SlotsFor(static_cast<unsigned>(workers.size()));
    auto records = std::make_unique<RowRecords[]>(std::size_t{slots} * blockRows);
    auto ready = std::make_unique<std::atomic<unsigned>[]>(slots);
    auto busy = std::make_unique<bool[]>(slots);
    for (unsigned i = 0; i < slots; ++i) {
        ready[i].store(NoBlock, std::memory_order_relaxed);
        busy[i] = false;
    }
    {
        std::lock_guard lock(mutex);
        slotCount = slots;
        ring = std::move(records);
        slotReady = std::move(ready);
        slotBusy = std::move(busy);
        ringReady = true;
    }
    workCv.notify_all();
}

void RowPipeline::State::scanBlock(unsigned block)
{
    const unsigned first = block * blockRows;
    const unsigned count = std::min(blockRows, TableRows - first);
    scanner.scanRows(first, count, &ring[std::size_t{block % slotCount} * blockRows]);
    blocksScanned.fetch_add(1, std::memory_order_relaxed);
    if (!tOnWorker)
        blocksScannedByCaller.fetch_add(1, std::memory_order_relaxed);
}

void RowPipeline::State::work()
{
    tOnWorker = true;
    LowerWorkerPriority();
    try {
        unsigned block = 0;
        while (claim(block)) {
            const unsigned slot = block % slotCount;
            scanBlock(block);
            {
                std::lock_guard lock(mutex);
                slotBusy[slot] = false;
                slotReady[slot].store(block, std::memory_order_release);
            }
            readyCv.notify_all();
            // Another worker may have been waiting for this slot to go idle.
            workCv.notify_all();
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            error = std::current_exception();
            stopping.store(true, std::memory_order_relaxed);
        }
        readyCv.notify_all();
        workCv.notify_all();
    }
}

unsigned RowPipeline::DefaultWorkers() { return std::clamp(UsableCpuCount(), 1u, 16u); }

RowPipeline::RowPipeline(const RowScanner& scanner, unsigned workers) : state_(std::make_unique<State>(scanner))
{
    State& s = *state_;
    try {
        s.workers.reserve(workers);
        try {
            for (unsigned i = 0; i < workers; ++i)
                s.workers.emplace_back([&s] { s.work(); });
        } catch (const std::system_error&) {
            // A thread limit (RLIMIT_NPROC, a container's pids.max, a
            // sandbox) refused this worker and would refuse the rest; the
            // search needs none, so it goes on with those that started, or
            // on this thread.
        }
        s.startedWorkers = static_cast<unsigned>(s.workers.size());
        s.makeRing();
    } catch (...) {
        // The workers already started must be joined before the state goes.
        stop();
        throw;
    }
}

RowPipeline::~RowPipeline() { stop(); }

void RowPipeline::stop()
{
    State& s = *state_;
    if (s.stopped)
        return;
    {
        std::lock_guard lock(s.mutex);
        s.stopping.store(true, std::memory_order_relaxed);
    }
    s.workCv.notify_all();
    s.readyCv.notify_all();
    for (auto& worker : s.workers)
        worker.join();
    s.workers.clear();
    s.stopped = true;
}

const RowRecords& RowPipeline::records(unsigned row)
{
    State& s = *state_;
    const unsigned block = row / s.blockRows;
    const std::size_t slot = block % s.slotCount;
    const auto inSlot = [&]() -> const RowRecords& { return s.ring[slot * s.blockRows + row % s.blockRows]; };
    if (s.stopped)
        throw std::logic_error("records asked of a stopped pipeline");
    if (block == s.currentBlock)
        return inSlot();

    if (row >= TableRows)
        throw std::out_of_range("row outside the table");
    if (s.currentBlock != NoBlock && block < s.currentBlock)
        throw std::logic_error("rows must be asked in increasing order");

    if (s.workers.empty()) {
        // No worker started: the caller computes the block at its first row
        // asked, and only then, since a block scanned again for each of its
        // rows makes the search over ten times slower. A block takes
        // milliseconds on one thread, so the window's dispatch points stay
        // close, and costs a fraction of its rows' scans one by one, which
        // each sweep the whole second table. The slot's block is not current
        // while it is overwritten, so a scan that throws leaves no half
        // written block to be handed out.
        s.currentBlock = NoBlock;
        s.scanBlock(block);
        s.currentBlock = block;
        return inSlot();
    }

    // Leaving the current block frees its slot for the workers.
    {
        std::lock_guard lock(s.mutex);
        s.releasedBlocks.store(block, std::memory_order_relaxed);
    }
    s.workCv.notify_all();
    s.currentBlock = NoBlock;

    // Usually the block is long done; when it is not, it is typically a
    // fraction of a millisecond away, so spin briefly before sleeping.
    for (int i = 0; i < 2000; ++i) {
        if (s.slotReady[slot].load(std::memory_order_acquire) == block) {
            s.currentBlock = block;
            return inSlot();
        }
        SpinPause();
    }
    std::unique_lock lock(s.mutex);
    s.readyCv.wait(lock, [&] {
        return s.slotReady[slot].load(std::memory_order_acquire) == block || s.error
            || s.stopping.load(std::memory_order_relaxed);
    });
    if (s.slotReady[slot].load(std::memory_order_acquire) != block) {
        if (s.error)
            std::rethrow_exception(s.error);
        throw std::logic_error("pipeline stopped while waiting for a row");
    }
    s.currentBlock = block;
    return inSlot();
}

unsigned RowPipeline::workers() const { return state_->startedWorkers; }

RowPipeline::Scans RowPipeline::scans() const
{
    return {state_->blocksScanned.load(std::memory_order_relaxed),
            state_->blocksScannedByCaller.load(std::memory_order_relaxed)};
}
