/*
 * Keeps the index in an SQLite file, which users in this process share through one connection
 * behind a lock. Work on the file goes through Access, which takes the lock and opens the file on
 * first use. A store puts its object into the backlog, whose properties are entered in batches or
 * before the next query. Observers hear of a change after its commit, while the lock is still
 * held. Locations sort as text, so everything below a folder is one range.
 */
#include "framework/indexstore/IndexDatabase.h"

#include <shlobj.h>

#include "foundation/com/ComException.h"
#include "foundation/text/Text.h"

namespace kvds::framework {
namespace {

constexpr wchar_t FolderVariable[] = L"KVCF_INDEX_FOLDER";
constexpr wchar_t UserSubfolder[] = L"\\Tarno\\Index";
constexpr wchar_t FileName[] = L"\\Objects.db";

// With a write-ahead log, readers never wait, and a commit needs no flush to survive its process.
constexpr char Settings[] = R"(
    PRAGMA journal_mode = WAL;
    PRAGMA synchronous = NORMAL;
    PRAGMA wal_autocheckpoint = 8192;
    PRAGMA journal_size_limit = 67108864;
    PRAGMA cache_size = -16384;)";

constexpr std::int64_t SchemaVersion = 1;
// AUTOINCREMENT keeps the id of a deleted object from being given out again, so an old id cannot
// come to mean another object. The primary key of properties serves lookups by object, and
// properties_by_value those by key and value. The version is set along with the tables, in the
// caller's transaction.
constexpr char Schema[] = R"(
    CREATE TABLE objects (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        location TEXT NOT NULL UNIQUE,
        kind INTEGER NOT NULL,
        uri TEXT NOT NULL,
        display_name TEXT NOT NULL,
        key_list BLOB,
        metadata BLOB NOT NULL);
    CREATE TABLE keys (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
    CREATE TABLE properties (object INTEGER, key INTEGER, value, type INTEGER, PRIMARY KEY (object, key, value))
        WITHOUT ROWID;
    CREATE INDEX properties_by_value ON properties (key, value, object, type);
    CREATE TABLE backlog (object INTEGER PRIMARY KEY);
    PRAGMA user_version = 1;)";

/// Each of an object's values lands on another page of the index, so they are entered for many objects at once. Until
/// then an object stands in the backlog, which every query clears first.
constexpr std::int64_t BacklogLimit = 500;

CCritSec sharedLock;
// Weak, so that the connection goes when its last user does.
std::weak_ptr<CIndexDatabase> shared;

/// For the functions that take a buffer and its size, and answer 0 or the size that it takes.
std::wstring ReadSizedText(auto read) {
    // The first call asks for the size, which includes the final NUL: 6 for a value of 5
    // characters. The second then answers 5.
    std::wstring text(read(nullptr, 0), L'\0');
    const DWORD length = read(text.data(), static_cast<DWORD>(text.size()));
    // An answer that is not below the size means that the value is missing or has grown between
    // the calls, and gives an empty text.
    text.resize(length < text.size() ? length : 0);
    return text;
}

std::wstring FindFolder() {
    const std::wstring chosen =
        ReadSizedText([](wchar_t* text, DWORD size) { return GetEnvironmentVariableW(FolderVariable, text, size); });
    if (!chosen.empty()) {
        // A full path does not depend on the current directory, and lets GetShared compare folders
        // as text.
        return ReadSizedText(
            [&](wchar_t* text, DWORD size) { return GetFullPathNameW(chosen.c_str(), size, text, nullptr); });
    }
    wchar_t path[MAX_PATH];
    const HRESULT result =
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return result == S_OK ? path + std::wstring(UserSubfolder) : L"";
}

std::unique_ptr<SqlDatabase> OpenDatabase(const std::wstring& folder) {
    // FindFolder reports its failures as an empty text, which becomes an error only when the file
    // is needed.
    if (folder.empty()) ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // The result is ignored, as the folder may well exist already.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    auto database = std::make_unique<SqlDatabase>(folder + FileName);
    // Comes before the transaction, since SQLite cannot switch to a write-ahead log inside one.
    database->RunScript(Settings);

    const auto version = [&] { return database->QueryInteger("PRAGMA user_version"); };
    // The first look needs no write lock, so opening a finished file does not have to wait for
    // writers.
    if (version() == 0) {
        SqlTransaction transaction(*database, SqlTransaction::Write);
        if (version() == 0) database->RunScript(Schema);  // Another process may have been quicker.
        transaction.Commit();
    }
    if (version() != SchemaVersion) ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_REVISION_MISMATCH));
    return database;
}

/// The locations below a folder are those from `first` up to, but without, `end`.
struct Descendants {
    // The end has the character after the separator. If that were '/', folder a would give the
    // range from "a/" to "a0", which has a/b and a/b/c in it but not ab. Outside the tree both
    // ends are equal, so nothing is below.
    explicit Descendants(const std::string& folder)
        : first(folder + LocationSeparator), end(IsInTree(folder) ? folder + char{LocationSeparator + 1} : first) {}

    std::string first;
    std::string end;
};

std::optional<std::string> FindLocation(SqlDatabase& database, const ObjectName& name) {
    // Only an id is looked up. Any other name gives its location whether or not something is
    // stored there.
    if (name.form != ObjectName::Id) return name.location;
    SqlRows row = database.Query("SELECT location FROM objects WHERE id = ?", name.id);
    return row.Next() ? std::optional(std::string(row.Text(0))) : std::nullopt;
}

std::string RequireLocation(SqlDatabase& database, const ObjectName& name) {
    const std::optional<std::string> location = FindLocation(database, name);
    if (!location) ThrowIfFailed(KVCF_E_NOT_STORED);
    return *location;
}

/// Empty when there is none.
std::string FirstLocation(SqlDatabase& database, const std::string& from, const std::string& end) {
    SqlRows row = database.Query(
        "SELECT location FROM objects WHERE location >= ? AND location < ? ORDER BY location LIMIT 1", from, end);
    return row.Next() ? std::string(row.Text(0)) : "";
}

/// 0 when nothing is stored there.
std::int64_t KindAt(SqlDatabase& database, const std::string& location) {
    return database.QueryInteger("SELECT kind FROM objects WHERE location = ?", location);
}

// Adds the key if it is new, so it needs the caller's write transaction.
std::int64_t GetKeyId(SqlDatabase& database, std::string_view key) {
    const std::int64_t id = database.QueryInteger("SELECT id FROM keys WHERE name = ?", key);
    return id != 0 ? id : database.QueryInteger("INSERT INTO keys (name) VALUES (?) RETURNING id", key);
}

std::int64_t CountBacklog(SqlDatabase& database) {
    return database.QueryInteger("SELECT count(*) FROM backlog");
}

// Replaces the properties of all waiting objects by those in their stored metadata. Old rows go
// first, or values that a later store dropped would still be found. It all belongs in one write
// transaction, so that no object leaves the backlog without its properties.
void ClearBacklog(SqlDatabase& database) {
    database.Execute("DELETE FROM properties WHERE object IN backlog");
    for (SqlRows rows = database.Query("SELECT id, metadata FROM objects WHERE id IN backlog"); rows.Next();) {
        const SerializedMetaData metaData(rows.Blob(1));
        for (const auto& [key, value] : metaData.GetProperties()) {
            // A value that occurs twice under one key makes a single row; the primary key would
            // reject the second.
            database.Execute("INSERT OR IGNORE INTO properties VALUES (?, ?, ?, ?)", rows.Integer(0),
                             GetKeyId(database, key), value.content, static_cast<std::int64_t>(value.type));
        }
    }
    database.Execute("DELETE FROM backlog");
}

/// Runs the query in a transaction in which the properties of every object are entered.
auto WithoutBacklog(SqlDatabase& database, auto query) {
    // The read transaction lasts through the query, so the count and the query see the same state.
    // With a backlog it ends before the write transaction begins, rather than being turned into
    // one, which SQLite refuses once another connection has written.
    if (const SqlTransaction reading(database, SqlTransaction::Read); CountBacklog(database) == 0) return query();
    SqlTransaction writing(database, SqlTransaction::Write);
    // Another process may have cleared the backlog in between; then this finds nothing to do.
    ClearBacklog(database);
    auto result = query();
    writing.Commit();
    return result;
}

void WriteObject(SqlDatabase& database, const std::string& location, const SerializedMetaData& metaData,
                 std::int64_t kind, std::optional<ByteSpan> keyList) {
    // The conflict clause updates the row in place, so the object keeps its id. Without a key list
    // ?7 is 0, and the stored list stays.
    database.Execute(
        "INSERT INTO objects (location, kind, uri, display_name, key_list, metadata) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT (location) DO UPDATE SET kind = ?2, uri = ?3, display_name = ?4, metadata = ?6, "
        "key_list = iif(?7, ?5, key_list)",
        location, kind, metaData.GetOriginalUri(), metaData.GetDisplayName(), keyList.value_or(ByteSpan()),
        metaData.GetBytes(), std::int64_t{keyList.has_value()});
    // An object stored again while it waits keeps its one entry. The store that brings the backlog
    // to 500 enters them all, within its own transaction.
    database.Execute("INSERT OR IGNORE INTO backlog VALUES ((SELECT id FROM objects WHERE location = ?))", location);
    if (CountBacklog(database) >= BacklogLimit) ClearBacklog(database);
}

// Serves names other than the original URI. The metadata then carry that other name, so the stored
// URI is put back before writing, and the kind is taken from the stored row too.
void RewriteObject(SqlDatabase& database, const std::string& location, const SerializedMetaData& metaData,
                   std::optional<ByteSpan> keyList) {
    const Bytes withOwnUri = [&] {
        SqlRows row = database.Query("SELECT uri FROM objects WHERE location = ?", location);
        if (!row.Next()) ThrowIfFailed(KVCF_E_NOT_STORED);
        return metaData.WithOriginalUri(row.Text(0));
    }();
    WriteObject(database, location, SerializedMetaData(withOwnUri), KindAt(database, location), keyList);
}

int DeleteObjects(SqlDatabase& database, const std::string& first, const std::string& end) {
    // Properties go first, because they are found through the objects' rows. A backlog entry may
    // stay behind: its id is not used again, and ClearBacklog finds no metadata for it.
    database.Execute(
        "DELETE FROM properties WHERE object IN (SELECT id FROM objects WHERE location >= ? AND location < ?)", first,
        end);
    return database.Execute("DELETE FROM objects WHERE location >= ? AND location < ?", first, end);
}

/// The first location that sorts after the given one; none holds a NUL.
std::string After(const std::string& location) {
    return location + '\1';
}

std::vector<Match> SelectMatches(SqlDatabase& database, const Condition& condition, const SortOrder& order,
                                 long maximum) {
    SqlText sql;
    sql.Append("SELECT id, kind, uri, display_name FROM objects WHERE ");
    // This queries the database itself to choose a cover, so it should run in the same transaction
    // as the statement it helps to build.
    AppendCondition(sql, database, condition, "objects.id");
    sql.Append(" ORDER BY ");
    for (const std::string& key : order.keys) {
        sql.Append("(SELECT value FROM properties WHERE object = objects.id AND key = ");
        sql.Append(KeyIdSql, key);
        // An object without the key yields NULL, and comes last in either direction.
        sql.Append(order.ascending ? ") COLLATE locale ASC NULLS LAST, " : ") COLLATE locale DESC NULLS LAST, ");
    }
    // The id settles ties, so the limit cuts at a definite place. It also completes the list after
    // the trailing comma, or when there are no keys.
    sql.Append("id LIMIT ?", std::int64_t{maximum});

    std::vector<Match> matches;
    for (SqlRows rows = database.Query(sql); rows.Next();) {
        // The texts are copied because SQLite's own last only until the next row.
        matches.push_back({rows.Integer(0), static_cast<long>(rows.Integer(1)), std::string(rows.Text(2)),
                           std::string(rows.Text(3))});
    }
    return matches;
}

std::vector<IndexedValue> SelectValues(SqlDatabase& database, const std::string& key, const Condition& condition) {
    SqlText sql;
    // The filter's inner selections read the same table, so the outer one needs a name of its own
    // for its object column.
    sql.Append("SELECT value, type FROM properties AS found WHERE key = ");
    sql.Append(KeyIdSql, key);
    sql.Append(" AND ");
    AppendCondition(sql, database, condition, "found.object");
    // The plus keeps SQLite from walking all the key's values just to have them grouped already.
    sql.Append(" GROUP BY +value ORDER BY value COLLATE locale, value");

    std::vector<IndexedValue> values;
    for (SqlRows rows = database.Query(sql); rows.Next();) {
        values.push_back({static_cast<IndexedType>(rows.Integer(1)), rows.Value(0)});
    }
    return values;
}

void CopyBlob(ByteSpan bytes, CCoTaskMemBlob& blob) {
    // Empty bytes leave the blob as it was, so a missing key list is no failure.
    if (!bytes.empty() && !blob.Assign(bytes)) throw std::bad_alloc();
}

}  // namespace

// Holds the lock for as long as it lives. Declare it before transactions and rows, so that these
// end while the lock is still held. If opening throws, the pointer stays empty and the next Access
// tries again.
class CIndexDatabase::Access {
public:
    explicit Access(CIndexDatabase& owner) : guard_(&owner.lock_), database_(owner.database_) {
        if (!database_) database_ = OpenDatabase(owner.folder_);
    }

    SqlDatabase& operator*() const { return *database_; }
    SqlDatabase* operator->() const { return database_.get(); }

private:
    const CCritSecLock guard_;
    // Refers to the owner's pointer, so the connection outlives this object.
    std::unique_ptr<SqlDatabase>& database_;
};

std::shared_ptr<CIndexDatabase> CIndexDatabase::GetShared() {
    std::wstring folder = FindFolder();
    const CCritSecLock guard(&sharedLock);
    std::shared_ptr<CIndexDatabase> database = shared.lock();
    // When the folder setting changes, later callers get a new object, while earlier ones keep
    // theirs.
    if (!database || database->folder_ != folder)
        shared = database = std::make_shared<CIndexDatabase>(std::move(folder));
    return database;
}

void CIndexDatabase::Store(const SerializedMetaData& metaData, KVCFObjectKind kind, std::optional<ByteSpan> keyList) {
    const ObjectName name(FromUtf8(metaData.GetOriginalUri()));
    const Access database(*this);
    SqlTransaction transaction(*database, SqlTransaction::Write);
    const std::string location = RequireLocation(*database, name);
    // Only an original URI can create an object. With any other form the object must exist, or
    // RewriteObject throws.
    if (name.form == ObjectName::Original) {
        WriteObject(*database, location, metaData, kind, keyList);
    } else {
        RewriteObject(*database, location, metaData, keyList);
    }
    transaction.Commit();
    // Comes after the commit, so that no observer hears of a change that is then rolled back.
    Announce(location);
}

long CIndexDatabase::Remove(const ObjectName& name, bool withDescendants) {
    const Access database(*this);
    SqlTransaction transaction(*database, SqlTransaction::Write);
    const std::optional<std::string> location = FindLocation(*database, name);
    if (!location) return 0;

    // The range up to After holds just this one location. Descendants leaves the folder itself
    // out, so the two deletions do not overlap.
    long count = DeleteObjects(*database, *location, After(*location));
    if (withDescendants) {
        const Descendants below(*location);
        count += DeleteObjects(*database, below.first, below.end);
    }
    transaction.Commit();
    if (count > 0) Announce(*location);
    return count;
}

void CIndexDatabase::Flush() {
    const Access database(*this);
    // While another process is at a checkpoint of its own, SQLite reports that at once and does nothing.
    constexpr int Attempts = 100;
    constexpr DWORD PauseMilliseconds = 50;
    for (int attempt = 1; database->QueryInteger("PRAGMA wal_checkpoint(FULL)") != 0; ++attempt) {
        if (attempt == Attempts) ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_BUSY));
        Sleep(PauseMilliseconds);
    }
}

bool CIndexDatabase::Load(const ObjectName& name, StoredObject& object) {
    const Access database(*this);
    SqlRows row = name.form == ObjectName::Id
                      ? database->Query("SELECT metadata, key_list FROM objects WHERE id = ?", name.id)
                      : database->Query("SELECT metadata, key_list FROM objects WHERE location = ?", name.location);
    if (!row.Next()) return false;
    CopyBlob(row.Blob(0), object.metaData);
    CopyBlob(row.Blob(1), object.keyList);
    return true;
}

std::optional<TreeEntry> CIndexDatabase::FindEntry(const ObjectName& name) {
    const Access database(*this);
    // The lookups that follow must all see the same state, whatever other processes write
    // meanwhile.
    const SqlTransaction transaction(*database, SqlTransaction::Read);
    const std::optional<std::string> location = FindLocation(*database, name);
    if (!location) return std::nullopt;

    const std::int64_t kind = KindAt(*database, *location);
    const Descendants below(*location);
    // A location is a directory when it is stored as a container, is the root, or has something
    // below it.
    const bool isDirectory =
        kind == ObjectKindContainer || location->empty() || !FirstLocation(*database, below.first, below.end).empty();
    // A folder known only by what lies below it has kind 0, and is found only under a tree entry
    // name.
    if (kind == 0 && !(isDirectory && name.form == ObjectName::TreeEntry)) return std::nullopt;
    return TreeEntry{std::string(LastNameOf(*location)), isDirectory};
}

std::set<std::string> CIndexDatabase::GetChildNames(const ObjectName& name) {
    const Access database(*this);
    const SqlTransaction transaction(*database, SqlTransaction::Read);
    const std::string folder = RequireLocation(*database, name);
    const Descendants below(folder);

    // One look into the index for each child: what lies deeper is leapt over.
    std::set<std::string> names;
    std::string from = below.first;
    for (std::string found; !(found = FirstLocation(*database, from, below.end)).empty();) {
        // For a direct child there is no further separator, and substr takes the whole text.
        const std::string child = found.substr(0, found.find(LocationSeparator, below.first.size()));
        names.emplace(LastNameOf(child));
        // Let '/' be the separator, with a/b, a/b/c and a/d below a. The first find is a/b itself,
        // so the search goes on right after it: a leap past "a/b/" would miss a name such as
        // "a/b!", which sorts before that. Then a/b/c gives the child a/b again, which the set
        // ignores, and the leap to "a/b0" leads to a/d.
        from = child == found ? After(child) : Descendants(child).end;
    }
    // No children is a valid answer for the root and for a stored object; otherwise there is
    // nothing at that location.
    if (names.empty() && !folder.empty() && KindAt(*database, folder) == 0) ThrowIfFailed(KVCF_E_NOT_STORED);
    return names;
}

std::string CIndexDatabase::GetLocation(const ObjectName& name) {
    // The temporary Access lasts to the end of the expression, so the lock covers the lookup.
    return RequireLocation(*Access(*this), name);
}

std::vector<Match> CIndexDatabase::Select(const Condition& condition, const SortOrder& order, long maximum) {
    const Access database(*this);
    return WithoutBacklog(*database, [&] { return SelectMatches(*database, condition, order, maximum); });
}

std::vector<IndexedValue> CIndexDatabase::GetDistinctValues(const std::string& key, const Condition& condition) {
    const Access database(*this);
    return WithoutBacklog(*database, [&] { return SelectValues(*database, key, condition); });
}

std::int64_t CIndexDatabase::GetOutsideChangeCount() {
    // SQLite changes this number when another connection commits, not for commits of this one,
    // which reach the observers through Announce.
    return Access(*this)->QueryInteger("PRAGMA data_version");
}

void CIndexDatabase::AddObserver(ChangeObserver* observer) {
    const CCritSecLock guard(&lock_);
    observers_.insert(observer);
}

void CIndexDatabase::RemoveObserver(ChangeObserver* observer) {
    // The lock makes this wait for an Announce in progress, so the observer may be destroyed once
    // this returns.
    const CCritSecLock guard(&lock_);
    observers_.erase(observer);
}

void CIndexDatabase::Announce(std::string_view location) {
    // The set is guarded by the lock that the caller holds through its Access.
    for (ChangeObserver* observer : observers_) observer->OnChange(location);
}

}  // namespace kvds::framework
