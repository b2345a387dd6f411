#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/com/Handles.h"
#include "foundation/streams/ByteReader.h"

// A thin layer over SQLite for one thread at a time. Texts are UTF-8; a failure throws CComException.
namespace kvds::framework {

using SqlValue = std::variant<std::int64_t, double, std::string>;

/// A statement in the making. What comes from outside goes in as a parameter, never as text.
struct SqlText {
    std::string text;
    std::vector<SqlValue> parameters;

    void Append(std::string_view more, const auto&... values) {
        text += more;
        (parameters.emplace_back(values), ...);
    }
};

/// One run of a prepared statement. What it hands out as a view lasts until the next step.
class SqlRows {
public:
    explicit SqlRows(std::shared_ptr<sqlite3_stmt> statement) : statement_(std::move(statement)) {}
    SqlRows(SqlRows&&) = default;
    ~SqlRows() { sqlite3_reset(statement_.get()); }

    // Each call fills the next parameter.
    void Bind(std::int64_t number);
    void Bind(std::string_view text);
    void Bind(const std::string& text) { Bind(std::string_view(text)); }
    void Bind(ByteSpan bytes);
    void Bind(const SqlValue& value);

    bool Next();

    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    std::string_view Text(int column) const;
    ByteSpan Blob(int column) const;
    SqlValue Value(int column) const;

private:
    std::shared_ptr<sqlite3_stmt> statement_;
    int bound_ = 0;
};

/// An open database file, with the statements that it has prepared.
///
/// Its SQL knows the collation `locale`, which orders texts as the user reads them, and the function
/// `contains(text, part)`, which ignores case. Both depend on the user's settings, so nothing stored may rely on them.
class SqlDatabase {
public:
    /// Creates the file when it is missing.
    explicit SqlDatabase(const std::wstring& path);
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    /// The rows must be gone before the same text is run again.
    SqlRows Query(std::string_view text, const auto&... parameters) {
        SqlRows rows(Prepare(text));
        (rows.Bind(parameters), ...);
        return rows;
    }
    SqlRows Query(const SqlText& sql);

    /// The first value of the first row; 0 when there is no row.
    std::int64_t QueryInteger(const auto&... statement) {
        SqlRows rows = Query(statement...);
        return rows.Next() ? rows.Integer(0) : 0;
    }

    /// Returns the number of rows changed.
    int Execute(const auto&... statement) {
        Query(statement...).Next();
        return sqlite3_changes(handle_.get());
    }

    /// Runs statements that do no harm when they are run again.
    void RunScript(const char* script);

private:
    friend class SqlTransaction;

    static int WaitForOtherProcess(void* self, int attempts);
    std::shared_ptr<sqlite3_stmt> Prepare(std::string_view text);

    UniqueResource<sqlite3*, sqlite3_close_v2> handle_;
    std::map<std::string, std::shared_ptr<sqlite3_stmt>, std::less<>> statements_;
    DWORD waitingSince_ = 0;
};

/// Rolls back unless it was committed. One that only reads needs no commit.
class SqlTransaction {
public:
    enum Access { Read, Write };

    [[nodiscard]] SqlTransaction(SqlDatabase& database, Access access);
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    ~SqlTransaction();

    void Commit() { database_.Execute("COMMIT"); }

private:
    SqlDatabase& database_;
};

}  // namespace kvds::framework
