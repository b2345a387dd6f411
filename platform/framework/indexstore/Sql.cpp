/*
 * Runs SQL on one SQLite connection and turns SQLite's error codes into exceptions. Query takes a
 * statement from the cache through Prepare, binds the parameters in order and returns SqlRows,
 * whose Next steps through the result. Their destructor resets the statement, so that it can run
 * again. SqlTransaction spans a group of such calls and ends them with a rollback unless Commit
 * succeeded.
 */
#include "framework/indexstore/Sql.h"

#include "foundation/com/ComException.h"
#include "foundation/text/Text.h"

namespace kvds::framework {
namespace {

// Bounds the wait both in WaitForOtherProcess and between the tries of RunScript.
constexpr DWORD LockTimeoutMilliseconds = 30'000;

/// The text of a query follows the shape of its condition, so there is no end to the statements that may be asked for.
constexpr std::size_t MaxKeptStatements = 128;

HRESULT ToResult(int code) {
    switch (code) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return S_OK;
    case SQLITE_NOMEM: return E_OUTOFMEMORY;
    case SQLITE_TOOBIG: return E_INVALIDARG;
    case SQLITE_PERM:
    case SQLITE_READONLY: return E_ACCESSDENIED;
    case SQLITE_BUSY: return HRESULT_FROM_WIN32(ERROR_BUSY);
    case SQLITE_CANTOPEN: return HRESULT_FROM_WIN32(ERROR_OPEN_FAILED);
    case SQLITE_FULL: return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    case SQLITE_IOERR: return HRESULT_FROM_WIN32(ERROR_IO_DEVICE);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
    default: return E_FAIL;
    }
}

// Hands the code back because success has several forms: Next needs to tell a row from the end of
// the rows.
int Check(int code) {
    ThrowIfFailed(ToResult(code));
    return code;
}

int CompareAsUserReads(void*, int firstBytes, const void* first, int secondBytes, const void* second) {
    // SQLite gives the lengths in bytes, hence the divisions. CompareStringW answers 1, 2 or 3 for
    // less, equal or greater, and taking off CSTR_EQUAL, which is 2, gives the -1, 0 or 1 that a
    // collation returns.
    return CompareStringW(LOCALE_USER_DEFAULT, 0, static_cast<const wchar_t*>(first), firstBytes / sizeof(wchar_t),
                          static_cast<const wchar_t*>(second), secondBytes / sizeof(wchar_t)) -
           CSTR_EQUAL;
}

std::wstring InLowerCase(sqlite3_value* value) {
    const auto* const bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The pointer is NULL for an SQL NULL, which is treated as an empty text.
    std::wstring text = FromUtf8(bytes ? bytes : "");
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

void Contains(sqlite3_context* context, int, sqlite3_value** arguments) try {
    // An empty part is found in every text.
    sqlite3_result_int(context, InLowerCase(arguments[0]).find(InLowerCase(arguments[1])) != std::wstring::npos);
} catch (...) {
    // An exception must not pass through SQLite's C code, so it becomes an error of the running
    // statement.
    sqlite3_result_error_nomem(context);
}

}  // namespace

void SqlRows::Bind(std::int64_t number) {
    // SQLite numbers parameters from 1, so bound_ is raised before it is used.
    Check(sqlite3_bind_int64(statement_.get(), ++bound_, number));
}

void SqlRows::Bind(std::string_view text) {
    // To SQLite a NULL pointer means no value, not an empty one.
    const char* const bytes = text.empty() ? "" : text.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the caller's text may be gone before the
    // first step.
    Check(sqlite3_bind_text64(statement_.get(), ++bound_, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqlRows::Bind(ByteSpan bytes) {
    Check(sqlite3_bind_blob64(statement_.get(), ++bound_, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

void SqlRows::Bind(const SqlValue& value) {
    if (const auto* const text = std::get_if<std::string>(&value)) return Bind(*text);
    if (const auto* const integer = std::get_if<std::int64_t>(&value)) return Bind(*integer);
    Check(sqlite3_bind_double(statement_.get(), ++bound_, std::get<double>(value)));
}

bool SqlRows::Next() {
    return Check(sqlite3_step(statement_.get())) == SQLITE_ROW;
}

std::string_view SqlRows::Text(int column) const {
    const ByteSpan bytes = Blob(column);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ByteSpan SqlRows::Blob(int column) const {
    const auto* const bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    // The size is asked for after the pointer, since fetching the value may convert it. A NULL
    // column gives an empty span.
    return bytes ? ByteSpan(bytes, sqlite3_column_bytes(statement_.get(), column)) : ByteSpan();
}

SqlValue SqlRows::Value(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER: return Integer(column);
    case SQLITE_FLOAT: return sqlite3_column_double(statement_.get(), column);
    // Texts and blobs are copied and so outlast the next step; NULL becomes an empty text.
    default: return std::string(Text(column));
    }
}

SqlDatabase::SqlDatabase(const std::wstring& path) {
    // Else each temporary table of a query starts by taking, and ends by returning, a large block of memory.
    [[maybe_unused]] static const int noPreallocation = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);

    sqlite3* handle = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so callers must keep it to one
    // thread at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(ToUtf8(path).c_str(), &handle, flags, nullptr);
    // Even a failed open can return a handle that has to be closed, so it gets its owner before
    // the code is checked.
    handle_.reset(handle);
    Check(code);
    // SQLite keeps this pointer, so the object must stay at its address.
    Check(sqlite3_busy_handler(handle, WaitForOtherProcess, this));
    Check(sqlite3_create_collation(handle, "locale", SQLITE_UTF16_ALIGNED, nullptr, CompareAsUserReads));
    Check(sqlite3_create_function(handle, "contains", 2, SQLITE_UTF8, nullptr, Contains, nullptr, nullptr));
}

/// SQLite's own handler sleeps ever longer, and then rarely hits a gap between the writes of a scanning process.
int SqlDatabase::WaitForOtherProcess(void* self, int attempts) {
    DWORD& since = static_cast<SqlDatabase*>(self)->waitingSince_;
    // Attempt 0 marks the start of a new wait, which gets the full time again.
    if (attempts == 0) since = GetTickCount();
    Sleep(1);
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 makes 32
    // milliseconds. A result of 0 tells SQLite to give up with SQLITE_BUSY.
    return GetTickCount() - since < LockTimeoutMilliseconds;
}

SqlRows SqlDatabase::Query(const SqlText& sql) {
    SqlRows rows(Prepare(sql.text));
    for (const SqlValue& parameter : sql.parameters) rows.Bind(parameter);
    return rows;
}

void SqlDatabase::RunScript(const char* script) {
    // Two processes that both want to change the journal mode would wait for each other, so SQLite fails one at once.
    const DWORD start = GetTickCount();
    for (;; Sleep(1)) {
        // Each try begins again at the first statement, even when some of them have already taken
        // effect.
        const int code = sqlite3_exec(handle_.get(), script, nullptr, nullptr, nullptr);
        if (code != SQLITE_BUSY || GetTickCount() - start >= LockTimeoutMilliseconds) return void(Check(code));
    }
}

std::shared_ptr<sqlite3_stmt> SqlDatabase::Prepare(std::string_view text) {
    if (const auto kept = statements_.find(text); kept != statements_.end()) return kept->second;
    // A full cache is emptied as a whole. A statement that is still in use survives, because its
    // SqlRows shares the ownership.
    if (statements_.size() >= MaxKeptStatements) statements_.clear();

    sqlite3_stmt* prepared = nullptr;
    Check(sqlite3_prepare_v2(handle_.get(), text.data(), static_cast<int>(text.size()), &prepared, nullptr));
    // Owned before it enters the map, so that it is finalized even if the insertion throws.
    const std::shared_ptr<sqlite3_stmt> statement(prepared, sqlite3_finalize);
    statements_.emplace(text, statement);
    return statement;
}

SqlTransaction::SqlTransaction(SqlDatabase& database, Access access) : database_(database) {
    // BEGIN IMMEDIATE takes the write lock at the start, where the busy handler can wait for it. A
    // transaction that has read first may get SQLITE_BUSY without a wait when it turns to writing.
    database_.Execute(access == Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqlTransaction::~SqlTransaction() {
    sqlite3* const handle = database_.handle_.get();
    // Autocommit is on again after a commit, and also after an error on which SQLite rolled back
    // by itself; a ROLLBACK would then fail. SQLite is called directly because Execute can throw,
    // which a destructor must not do.
    if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace kvds::framework
