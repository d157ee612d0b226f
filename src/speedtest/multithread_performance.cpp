#include "speedtest/multithread_performance.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "support/errors.h"
#include "support/localized.h"

namespace rigmeter {

namespace {

constexpr long long kWaitCapMs = 5 * 60 * 1000;

std::string TrimmedUpper(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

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

std::string CreateTableSql(const std::vector<ColumnDefinition>& columns) {
    std::string sql = "CREATE TABLE work (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + ColumnSql(columns[i]);
    return sql + ")";
}

// Binds row `i` to the insert: "Name" + i for text, i for integers, 0.0 for floats.
void BindRow(sqlite3* db, sqlite3_stmt* insert, const std::vector<ColumnDefinition>& columns, int i) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int slot = static_cast<int>(c) + 1;
        switch (columns[c].kind) {
            case ColumnKind::Integer:
                Check(db, sqlite3_bind_int(insert, slot, i));
                break;
            case ColumnKind::Float:
                Check(db, sqlite3_bind_double(insert, slot, 0.0));
                break;
            case ColumnKind::WideString: {
                std::string text = "Name" + std::to_string(i);
                if (static_cast<int>(text.size()) > columns[c].size)
                    text.resize(static_cast<std::size_t>(columns[c].size));
                Check(db,
                      sqlite3_bind_text(insert, slot, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
                break;
            }
        }
    }
}

}  // namespace

ColumnDefinition DefineColumn(const std::string& name, const std::string& typeWord, int size) {
    const std::string word = TrimmedUpper(typeWord);
    if (word == "INT") return {name, ColumnKind::Integer, 0};
    if (word == "FLOAT") return {name, ColumnKind::Float, 0};
    return {name, ColumnKind::WideString, size};
}

std::vector<ColumnDefinition> WorkTableColumns() {
    return {DefineColumn("TestText", "nvarchar", 5000), DefineColumn("TestInt", "int", 0),
            DefineColumn("TestFloat", "float", 0)};
}

void FillWorkTable(const std::vector<ColumnDefinition>& columns, int rows) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(":memory:", &raw);
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) throw Exception("Work table: cannot open an in-memory database");
    Check(db.get(), sqlite3_exec(db.get(), CreateTableSql(columns).c_str(), nullptr, nullptr, nullptr));
    std::string sql = "INSERT INTO work VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* rawInsert = nullptr;
    Check(db.get(), sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &rawInsert, nullptr));
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert(rawInsert);
    for (int i = 1; i <= rows; ++i) {
        BindRow(db.get(), insert.get(), columns, i);
        Check(db.get(), sqlite3_step(insert.get()), SQLITE_DONE);
        Check(db.get(), sqlite3_reset(insert.get()));
    }
}

void TPCPerformanceThread::Start(std::shared_ptr<WorkerRun> run, std::vector<ColumnDefinition> columns, int rows) {
    std::thread([run, columns = std::move(columns), rows] { Execute(*run, columns, rows); }).detach();
}

void TPCPerformanceThread::Execute(WorkerRun& run, const std::vector<ColumnDefinition>& columns, int rows) noexcept {
    try {
        FillWorkTable(columns, rows);
    } catch (...) {
        // A failed worker ends quietly; it still counts as finished.
    }
    run.finished.fetch_add(1);
}

int MeasuredThreadValue(double start, double end) {
    const long long minutes = WholeMinutes(start, end);
    return static_cast<int>(minutes != 0 ? minutes * 60 : WholeSeconds(start, end));
}

int WaitForWorkers(const WorkerRun& run, int workers, double start, TestClock& clock) {
    while (run.finished.load() < workers && ElapsedMilliseconds(start, clock.Now()) < kWaitCapMs)
        clock.Sleep(kWorkerPollMs);
    return MeasuredThreadValue(start, clock.Now());
}

}  // namespace rigmeter
