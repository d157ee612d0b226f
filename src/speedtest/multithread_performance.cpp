#include "speedtest/multithread_performance.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/errors.h"
#include "support/localized.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

void Check(sqlite3* db, int result, int expected = SQLITE_OK) {
    if (result != expected) throw Exception(std::string("Work table: ") + sqlite3_errmsg(db));
}

std::string ColumnSql(const ColumnDefinition& column) {
    switch (column.kind) {
        case ColumnKind::Integer:
            return "\"" + column.name + "\" INTEGER";
        case ColumnKind::Float:
            return "\"" + column.name + "\" REAL";
        case ColumnKind::WideString:
            break;
    }
    return "\"" + column.name + "\" NVARCHAR(" + std::to_string(column.size) + ")";
}

std::string CreateTableSql(const std::string& table, const std::vector<ColumnDefinition>& columns) {
    std::string sql = "CREATE TABLE " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + ColumnSql(columns[i]);
    return sql + ")";
}

// Stores a record into `table`: text columns arrive at their full width and are kept without the
// padding, as a dataset with fixed-width records keeps its strings.
std::string InsertSql(const std::string& table, const std::vector<ColumnDefinition>& columns) {
    std::string sql = "INSERT INTO " + table + " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql.append(", ");
        const bool text = columns[i].kind == ColumnKind::WideString;
        sql.append(text ? "rtrim(?" : "?").append(std::to_string(i + 1)).append(text ? ")" : "");
    }
    return sql + ")";
}

// Reads the last posted row of `table` with each text column padded to its width.
std::string RefreshSql(const std::string& table, const std::vector<ColumnDefinition>& columns) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql.append(", ");
        const std::string name = "\"" + columns[i].name + "\"";
        if (columns[i].kind == ColumnKind::WideString)
            sql.append("printf('%-").append(std::to_string(columns[i].size)).append("s', ").append(name).append(")");
        else
            sql.append(name);
    }
    return sql + " FROM " + table + " WHERE rowid = last_insert_rowid()";
}

// The record buffer of one row: each text column as its full width of UTF-16 characters, the
// text at the start and blanks after it.
class RecordBuffer {
public:
    explicit RecordBuffer(const std::vector<ColumnDefinition>& columns) : columns_(columns) {
        for (const ColumnDefinition& column : columns)
            texts_.emplace_back(column.kind == ColumnKind::WideString ? column.size : 0, u' ');
    }

    // Fills the buffer with row `i`: "Name" + i for text, i for integers, 0.0 for floats.
    void Fill(int i) {
        const std::string name = "Name" + std::to_string(i);
        for (std::u16string& text : texts_) {
            std::fill(text.begin(), text.end(), u' ');
            std::copy_n(name.begin(), std::min(name.size(), text.size()), text.begin());
        }
        row_ = i;
    }

    // Reads the posted row back into the buffer, each text padded to its full width again, as a
    // dataset refreshes its current record after a post.
    void Refresh(sqlite3* db, sqlite3_stmt* select) {
        Check(db, sqlite3_step(select), SQLITE_ROW);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].kind != ColumnKind::WideString) continue;
            const auto* stored = static_cast<const char16_t*>(sqlite3_column_text16(select, static_cast<int>(c)));
            const std::size_t length =
                static_cast<std::size_t>(sqlite3_column_bytes16(select, static_cast<int>(c))) / sizeof(char16_t);
            std::u16string& text = texts_[c];
            std::copy_n(stored, std::min(length, text.size()), text.begin());
        }
        Check(db, sqlite3_reset(select));
    }

    void Bind(sqlite3* db, sqlite3_stmt* insert) const {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const int slot = static_cast<int>(c) + 1;
            switch (columns_[c].kind) {
                case ColumnKind::Integer:
                    Check(db, sqlite3_bind_int(insert, slot, row_));
                    break;
                case ColumnKind::Float:
                    Check(db, sqlite3_bind_double(insert, slot, 0.0));
                    break;
                case ColumnKind::WideString:
                    Check(db,
                          sqlite3_bind_text16(insert, slot, texts_[c].data(),
                                              static_cast<int>(texts_[c].size() * sizeof(char16_t)), SQLITE_STATIC));
                    break;
            }
        }
    }

private:
    const std::vector<ColumnDefinition>& columns_;
    std::vector<std::u16string> texts_;
    int row_ = 0;
};

// The engine's memory statistics take one lock for every allocation of every connection; the ten
// workers share nothing else, so without them the threads run apart.
void PrepareEngineForWorkers() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The workers still running, by run, so that they can be stopped and waited for, and the threads
// of the workers that have ended, to be joined before new workers start: the thread library of
// this build may hand a thread that is still ending to a new one, and the two then share their
// thread-local storage. Never destroyed: a worker may end after the program's static objects are
// gone.
class WorkerCensus {
public:
    // Counted before its thread starts, so that a wait for the workers cannot miss one.
    void Enter(WorkerRun* run) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++running_[run];
    }
    void Started(std::thread thread) {
        const std::lock_guard<std::mutex> lock(mutex_);
        threads_.push_back(std::move(thread));
    }
    void Leave(WorkerRun* run) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--running_[run] == 0) running_.erase(run);
        changed_.notify_all();
    }
    void StopAll() {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : running_) entry.first->stop = true;
    }
    // Once no worker runs, every thread has left its work and only its end is left: they are
    // joined, which takes no longer than that.
    bool WaitUntilNone(int timeoutMs) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return running_.empty(); }))
            return false;
        std::vector<std::thread> ended = std::move(threads_);
        threads_.clear();
        lock.unlock();
        for (std::thread& thread : ended)
            if (thread.joinable()) thread.join();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<WorkerRun*, int> running_;
    std::vector<std::thread> threads_;
};

WorkerCensus& Census() {
    static WorkerCensus& census = *new WorkerCensus;
    return census;
}

using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr));
    return Statement(raw);
}

void Execute(sqlite3* db, sqlite3_stmt* statement) {
    Check(db, sqlite3_step(statement), SQLITE_DONE);
    Check(db, sqlite3_reset(statement));
}

}  // namespace

ColumnDefinition DefineColumn(const std::string& name, const std::string& typeWord, int size) {
    const std::string word = UpperCase(Trim(typeWord));
    if (word == "INT") return {name, ColumnKind::Integer, 0};
    if (word == "FLOAT") return {name, ColumnKind::Float, 0};
    return {name, ColumnKind::WideString, size};
}

std::vector<ColumnDefinition> WorkTableColumns() {
    return {DefineColumn("TestText", "nvarchar", 5000), DefineColumn("TestInt", "int", 0),
            DefineColumn("TestFloat", "float", 0)};
}

// Each row goes the way of a post in an in-memory dataset with fixed-width records: the record
// buffer is filled, stored in the table, recorded in the table's change log (kept until changes
// are applied) and read back into the buffer. Every step moves the whole record, 10 KB for the
// text column's 5,000 wide characters; only the text itself is kept, so ten tables stay small.
void FillWorkTable(const std::vector<ColumnDefinition>& columns, int rows, const std::function<bool()>& stopped) {
    PrepareEngineForWorkers();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(":memory:", &raw);
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) throw Exception("Work table: cannot open an in-memory database");
    for (const char* table : {"work", "changes"})
        Check(db.get(), sqlite3_exec(db.get(), CreateTableSql(table, columns).c_str(), nullptr, nullptr, nullptr));
    const Statement insert = Prepare(db.get(), InsertSql("work", columns));
    const Statement logChange = Prepare(db.get(), InsertSql("changes", columns));
    const Statement refresh = Prepare(db.get(), RefreshSql("changes", columns));
    RecordBuffer record(columns);
    for (int i = 1; i <= rows && !(stopped && stopped()); ++i) {
        record.Fill(i);
        for (sqlite3_stmt* statement : {insert.get(), logChange.get()}) {
            record.Bind(db.get(), statement);
            Execute(db.get(), statement);
        }
        record.Refresh(db.get(), refresh.get());
    }
}

void TPCPerformanceThread::Start(std::shared_ptr<WorkerRun> run, std::vector<ColumnDefinition> columns, int rows) {
    WorkerRun* const counted = run.get();
    Census().Enter(counted);
    std::thread thread;
    try {
        thread = std::thread([run, columns = std::move(columns), rows] { Execute(*run, columns, rows); });
    } catch (...) {
        Census().Leave(counted);
        throw;
    }
    Census().Started(std::move(thread));
}

void TPCPerformanceThread::Execute(WorkerRun& run, const std::vector<ColumnDefinition>& columns, int rows) noexcept {
    try {
        FillWorkTable(columns, rows, [&run] { return run.stop.load(); });
        run.Finish(SteadyMilliseconds());
    } catch (const std::exception& e) {
        run.Fail(e.what());
    } catch (...) {
        run.Fail("unknown error");
    }
    Census().Leave(&run);
}

void StopPerformanceWorkers() { Census().StopAll(); }

bool WaitForPerformanceWorkers(int timeoutMs) { return Census().WaitUntilNone(timeoutMs); }

void WorkerRun::Finish(std::int64_t atMs) {
    std::int64_t latest = lastFinishedMs.load();
    while (atMs > latest && !lastFinishedMs.compare_exchange_weak(latest, atMs)) {
    }
    finished.fetch_add(1);
}

void WorkerRun::Fail(const std::string& error) {
    {
        const std::lock_guard<std::mutex> lock(errorLock_);
        if (firstError_.empty()) firstError_ = error.empty() ? "unknown error" : error;
    }
    failed.fetch_add(1);
}

std::string WorkerRun::FirstError() const {
    const std::lock_guard<std::mutex> lock(errorLock_);
    return firstError_;
}

std::int64_t WaitForWorkers(const WorkerRun& run, int workers, std::int64_t startMs, TestClock& clock) {
    // The time of each check is only when the program looks; the measurement is when the work ended.
    while (run.Ended() < workers) {
        if (clock.Milliseconds() - startMs >= kWaitCapMs) return clock.Milliseconds() - startMs;
        clock.Sleep(kWorkerPollMs);
    }
    return std::max<std::int64_t>(0, run.lastFinishedMs.load() - startMs);
}

}  // namespace rigmeter
