#include "study/case_engine.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "text/error_line.h"

namespace brona::detail {

Outcome SolveRow(CaseSolver& solver, const std::vector<InputColumn>& columns, const ListRow& r)
{
    if (!r.error.empty()) return MalformedCase(columns, r.cells, r.row, r.line, r.error);
    return solver.Solve(columns, r.cells, r.row, r.line);
}

namespace {

// "rows 17, 33 and 49", the first few of many
std::string RowList(const std::vector<int>& rows)
{
    constexpr size_t named = 5;
    std::string text = rows.size() == 1 ? "row " : "rows ";
    for (size_t i = 0; i < rows.size() && i < named; ++i) {
        if (i > 0) text += i + 1 == rows.size() ? " and " : ", ";
        text += std::to_string(rows[i]);
    }
    if (rows.size() > named) text += " and " + std::to_string(rows.size() - named) + " more";
    return text;
}

std::string NotSolved(const std::string& fault, const std::vector<int>& rows)
{
    const std::string lost = rows.empty() ? std::string() : "; " + RowList(rows) + " of the case list were not solved";
    return fault + lost + "; no output was completed";
}

// Rows handed to a thread at once, and what it made of them.
struct Block {
    std::vector<ListRow> rows;  // given back to the reader once solved
    size_t count = 0;           // rows read into it
    std::vector<Outcome> outcomes;
    std::vector<std::string> records;
    double fraction = -1.0;  // of the list read when its last row was
    bool solved = false;
    size_t solver = 0;       // the thread that solved it, which frees it too
    std::string fault;       // "solving row 5 failed (bad_alloc)": the block is not solved
};

// Solves and composes every row of the block, on the calling thread; false at the first fault.
bool SolveBlock(CaseSolver& solver, const std::vector<InputColumn>& columns,
                const EngineWork& work, Block& block)
{
    block.outcomes.reserve(block.rows.size());
    block.records.reserve(block.rows.size());
    for (const ListRow& r : block.rows) {
        std::string what;
        try {
            block.outcomes.push_back(work.solve(solver, columns, r));
            block.outcomes.back().place = r.place;
            block.records.push_back(work.compose ? work.compose(block.outcomes.back()) : std::string());
            continue;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an unknown fault";
        }
        block.fault = "solving row " + std::to_string(r.row) + " failed (" + what + ")";
        return false;
    }
    return true;
}

// Emits a block's outcomes in order; false once the output has failed.
bool EmitBlock(const EngineWork& work, const Block& block, size_t& done)
{
    for (size_t i = 0; i < block.outcomes.size(); ++i) {
        if (!work.emit(block.outcomes[i], block.records[i])) return false;
        ++done;
    }
    if (work.flush && !work.flush()) return false;
    if (work.progress) work.progress(done, block.fraction);
    return true;
}

// Rows handed to a thread at once, at most; a lock is then taken seldom, and the records of a block
// are written together.
constexpr size_t largestBlock = 32;

// Reads a block of rows: at least one (waiting for it), then as many as are there without waiting,
// up to size; false when the source has ended (the rows read before its end are in the block).
bool ReadBlock(RowSource& source, size_t size, Block& block)
{
    block.rows.reserve(size);
    bool more = true;
    // a pipe that has no row yet gets the rows read so far solved while it is waited for
    while (block.rows.size() < size && (block.rows.empty() || source.Ready())) {
        ListRow r;
        if (!(more = source.Next(r))) break;
        block.rows.push_back(std::move(r));
    }
    block.count = block.rows.size();
    block.fraction = source.Fraction();
    return more;
}

brona::Status SolveHere(const Plant& design, const std::vector<InputColumn>& columns, RowSource& source,
                        const EngineWork& work)
{
    CaseSolver solver(design);
    size_t done = 0;
    for (bool more = true; more;) {
        Block block;
        more = ReadBlock(source, largestBlock, block);
        if (block.rows.empty()) break;
        if (!SolveBlock(solver, columns, work, block)) {
            // the rows solved before the fault are handed on, as they would be one at a time
            const size_t solved = block.records.size();  // composed, too
            const int failed = block.rows[solved].row;
            block.outcomes.erase(block.outcomes.begin() + static_cast<std::ptrdiff_t>(solved), block.outcomes.end());
            if (!EmitBlock(work, block, done)) return brona::Status{};
            return StatusOf(brona::ErrorCode::undefinedError, NotSolved(block.fault, {failed}));
        }
        if (!EmitBlock(work, block, done)) return brona::Status{};  // the output's commit reports it
    }
    return brona::Status{};
}

// The blocks between the reader, the solvers and this thread, under one lock taken a few times a
// block, not a row.
class Pool {
public:
    Pool(const Plant& design, const std::vector<InputColumn>& columns, RowSource& source, const EngineWork& work)
        : design_(design), columns_(columns), source_(source), work_(work),
          jobs_(static_cast<size_t>(work.jobs)), window_(std::max(64 * jobs_, std::min<size_t>(256 * jobs_, 8192)))
    {
    }

    brona::Status Run();

private:
    using BlockPtr = std::shared_ptr<Block>;

    void Read();
    void Work(size_t self);
    void StopAll();
    size_t BlockSize() const;

    const Plant& design_;
    const std::vector<InputColumn>& columns_;
    RowSource& source_;
    const EngineWork& work_;
    const size_t jobs_;
    // rows read and not yet emitted, at most: eight blocks a thread, so that an emitting thread
    // waiting for a core does not leave the solvers without rows, but no more than 8192 rows
    // (about 20 MB) unless that is less than two blocks a thread
    const size_t window_;

    std::mutex mutex_;
    // each waits for its own: the reader for room in the window, the solvers for a block, the
    // emitter for the next block in order; stop wakes all three
    std::condition_variable roomFreed_, blockRead_, frontSolved_;
    std::deque<BlockPtr> waiting_;  // read and not yet taken by a solver
    std::deque<BlockPtr> order_;    // read and not yet emitted, in list order
    // blocks emitted, for the thread that solved each to free: memory goes back to the allocator
    // of the thread that took it, which no other thread then waits for
    std::vector<std::vector<BlockPtr>> spent_;
    std::vector<std::vector<ListRow>> readRows_;  // rows solved, for the reader that read them to free
    size_t inFlight_ = 0;           // rows in order_
    size_t blocks_ = 0;             // blocks read
    bool ended_ = false, stop_ = false;
    std::string failure_;
};

// The first blocks are small, so that every thread has work at once on a short list; later ones
// take up to largestBlock rows, so that a lock is taken seldom.
size_t Pool::BlockSize() const
{
    const size_t doublings = std::min<size_t>(blocks_ / jobs_, 5);
    return std::min(largestBlock, size_t(1) << doublings);
}

void Pool::StopAll()
{
    stop_ = true;
    roomFreed_.notify_all();
    blockRead_.notify_all();
    frontSolved_.notify_all();
}

void Pool::Read()
{
    std::vector<std::vector<ListRow>> solvedRows;
    for (;;) {
        size_t size = 0;
        solvedRows.clear();
        {
            // a full window is refilled once half of it is emitted, not a block at a time
            std::unique_lock lock(mutex_);
            solvedRows.swap(readRows_);
            if (inFlight_ >= window_) roomFreed_.wait(lock, [&] { return stop_ || inFlight_ <= window_ / 2; });
            if (stop_) return;
            size = BlockSize();
        }
        auto block = std::make_shared<Block>();
        const bool more = ReadBlock(source_, size, *block);
        std::lock_guard lock(mutex_);
        if (!block->rows.empty()) {
            inFlight_ += block->count;
            ++blocks_;
            order_.push_back(block);
            waiting_.push_back(std::move(block));
            blockRead_.notify_one();
        }
        if (!more) {
            ended_ = true;
            blockRead_.notify_all();     // the solvers waiting end
            frontSolved_.notify_one();   // the emitter may have emitted every row
            return;
        }
    }
}

void Pool::Work(size_t self)
{
    CaseSolver solver(design_);
    std::vector<BlockPtr> spent;
    for (;;) {
        BlockPtr block;
        {
            std::unique_lock lock(mutex_);
            blockRead_.wait(lock, [&] { return stop_ || !waiting_.empty() || ended_; });
            spent.swap(spent_[self]);
            if (stop_ || waiting_.empty()) return;
            block = std::move(waiting_.front());
            waiting_.pop_front();
        }
        spent.clear();
        const bool ok = SolveBlock(solver, columns_, work_, *block);
        block->solver = self;
        std::lock_guard lock(mutex_);
        if (!ok) {
            if (!stop_) failure_ = block->fault;
            StopAll();
            return;
        }
        block->solved = true;
        readRows_.push_back(std::move(block->rows));
        if (!order_.empty() && order_.front() == block) frontSolved_.notify_one();
    }
}

brona::Status Pool::Run()
{
    std::thread reader;
    std::vector<std::thread> solvers;
    brona::Status outcome;
    size_t done = 0;
    try {
        spent_.resize(jobs_);
        reader = std::thread([this] { Read(); });
        for (size_t j = 0; j < jobs_; ++j) solvers.emplace_back([this, j] { Work(j); });
        for (;;) {
            BlockPtr block;
            {
                std::unique_lock lock(mutex_);
                frontSolved_.wait(lock, [&] {
                    return stop_ || (!order_.empty() && order_.front()->solved) || (ended_ && order_.empty());
                });
                if (stop_) {
                    if (!failure_.empty()) {
                        std::vector<int> lost;
                        for (const BlockPtr& b : order_)
                            if (!b->solved)
                                for (const ListRow& r : b->rows) lost.push_back(r.row);
                        outcome = StatusOf(brona::ErrorCode::undefinedError, NotSolved(failure_, lost));
                    }
                    break;
                }
                if (order_.empty()) break;  // every row emitted
                block = std::move(order_.front());
                order_.pop_front();
                const size_t before = inFlight_;
                inFlight_ -= block->count;
                // the reader may wait for this
                if (before > window_ / 2 && inFlight_ <= window_ / 2) roomFreed_.notify_one();
            }
            const bool emitted = EmitBlock(work_, *block, done);
            {
                std::lock_guard lock(mutex_);
                spent_[block->solver].push_back(std::move(block));
            }
            if (!emitted) break;  // the output's commit reports it
        }
    } catch (const std::exception& e) {
        // no more threads to be had: those started stop after their block
        outcome = StatusOf(brona::ErrorCode::undefinedError,
                           NotSolved(std::string("starting the threads failed (") + e.what() + ")", {}));
    }
    {
        std::lock_guard lock(mutex_);
        StopAll();
    }
    source_.Cancel();
    if (reader.joinable()) reader.join();
    for (std::thread& t : solvers) t.join();
    return outcome;
}

}  // namespace

brona::Status SolveRows(const Plant& design, const std::vector<InputColumn>& columns, RowSource& source,
                        const EngineWork& work)
{
    if (work.jobs <= 1) return SolveHere(design, columns, source, work);
    Pool pool(design, columns, source, work);
    return pool.Run();
}

}  // namespace brona::detail
