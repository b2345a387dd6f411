#pragma once

#include <optional>
#include <set>

#include "foundation/com/TaskMemory.h"
#include "framework/indexstore/Condition.h"
#include "framework/indexstore/ObjectName.h"
#include "framework/indexstore/SerializedMetaData.h"

namespace kvds::framework {

/// What is stored for an object, as its client sent it.
struct StoredObject {
    CCoTaskMemBlob metaData;
    CCoTaskMemBlob keyList;
};

struct TreeEntry {
    std::string name;
    bool isDirectory = false;
};

struct Match {
    std::int64_t id = 0;
    long kind = 0;
    std::string uri;
    std::string displayName;
};

struct SortOrder {
    /// Objects that lack a key come last either way; equal ones stay in the order in which they were first stored.
    std::vector<std::string> keys;
    bool ascending = true;
};

inline constexpr long AllMatches = -1;

class ChangeObserver {
public:
    /// This process has changed what is stored at the location or below it. Called on the thread that did.
    virtual void OnChange(std::string_view location) = 0;

protected:
    ~ChangeObserver() = default;
};

/// The index itself: one file that all the user's processes share, opened when first needed. Every change is one
/// transaction, so it outlasts the process as soon as the call returns, or leaves no trace.
///
/// Any thread may call it. A failure throws CComException, with KVCF_E_NOT_STORED where something had to be there.
class CIndexDatabase {
public:
    /// The process's database for the folder that KVCF_INDEX_FOLDER names, else for the user's own.
    static std::shared_ptr<CIndexDatabase> GetShared();

    explicit CIndexDatabase(std::wstring folder) : folder_(std::move(folder)) {}

    /// An object that is stored again keeps its id, and its key list unless one is given. Metadata whose original URI
    /// is a kvdsis or kvdsisid one replaces that of the object so named, which keeps its own URI and kind.
    void Store(const SerializedMetaData& metaData, KVCFObjectKind kind, std::optional<ByteSpan> keyList);
    /// Returns how many objects are gone. Their ids are never used again.
    long Remove(const ObjectName& name, bool withDescendants);
    /// Makes every change so far outlast a power cut too.
    void Flush();

    /// False when nothing is stored, which is the usual answer during a first scan.
    bool Load(const ObjectName& name, StoredObject& object);
    std::optional<TreeEntry> FindEntry(const ObjectName& name);
    std::set<std::string> GetChildNames(const ObjectName& name);
    std::string GetLocation(const ObjectName& name);

    std::vector<Match> Select(const Condition& condition, const SortOrder& order, long maximum);
    /// In ascending order.
    std::vector<IndexedValue> GetDistinctValues(const std::string& key, const Condition& condition);

    /// Grows whenever another process has changed the file.
    std::int64_t GetOutsideChangeCount();
    void AddObserver(ChangeObserver* observer);
    void RemoveObserver(ChangeObserver* observer);

private:
    /// Holds the lock and opens the file.
    class Access;

    void Announce(std::string_view location);

    const std::wstring folder_;
    CCritSec lock_;
    std::unique_ptr<SqlDatabase> database_;
    std::set<ChangeObserver*> observers_;
};

}  // namespace kvds::framework
