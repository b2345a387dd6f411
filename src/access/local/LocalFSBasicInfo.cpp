#include "access/local/LocalFSBasicInfo.h"

#include <shlwapi.h>

#include "access/local/LocalPaths.h"
#include "foundation/FileTime.h"
#include "foundation/com/Handles.h"

namespace kvds {
namespace {

constexpr std::pair<DWORD, KVDSEntryAttributes> AttributeFlags[] = {
    {FILE_ATTRIBUTE_HIDDEN, EntryHidden},       {FILE_ATTRIBUTE_SYSTEM, EntrySystem},
    {FILE_ATTRIBUTE_ARCHIVE, EntryArchive},     {FILE_ATTRIBUTE_COMPRESSED, EntryCompressed},
    {FILE_ATTRIBUTE_ENCRYPTED, EntryEncrypted},
};

/// As it stands, what is known of a root.
struct EntryFacts {
    FILETIME creation = UnknownTime;
    FILETIME lastWrite = UnknownTime;
    FILETIME lastAccess = UnknownTime;
    ULONGLONG size = 0;
    long attributes = EntryContainer;

    /// Skips the times that are not wanted.
    void CopyTimes(FILETIME* created, FILETIME* written, FILETIME* accessed) const {
        SetOut(created, creation);
        SetOut(written, lastWrite);
        SetOut(accessed, lastAccess);
    }
};

/// From the record of a search or of a single look-up, whose fields are named alike.
EntryFacts FactsOf(const auto& data) {
    long attributes = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryContainer : EntryItem;
    for (const auto& [fileAttribute, flag] : AttributeFlags) {
        if (data.dwFileAttributes & fileAttribute) attributes |= flag;
    }
    return {data.ftCreationTime, data.ftLastWriteTime, data.ftLastAccessTime,
            ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow, attributes};
}

/// A search would take a "*" in the path for a wildcard and describe another file, so it is only the last resort.
HRESULT ReadFacts(const wchar_t* path, EntryFacts& facts) {
    if (PathIsRootW(path)) return S_OK;
    if (WIN32_FILE_ATTRIBUTE_DATA data; GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        facts = FactsOf(data);
        return S_OK;
    }
    if (GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_ACCESS_DENIED)
        return ResultFromLastError();

    WIN32_FIND_DATAW data;
    const UniqueFindHandle search(NullIfInvalid(FindFirstFileW(path, &data)));
    if (!search) return ResultFromLastError();
    facts = FactsOf(data);
    return S_OK;
}

class CLocalFSBasicInfo final : public ComObject<IKVDSDirEntryBasicInfo, IKVCFFreeThreaded> {
public:
    explicit CLocalFSBasicInfo(const wchar_t* path) : path_(path) { RemoveTrailingBackslash(path_); }

    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME* lastAccess) override {
        EntryFacts facts;
        const HRESULT result = creation && lastWrite && lastAccess ? ReadFacts(path_.c_str(), facts) : E_POINTER;
        facts.CopyTimes(creation, lastWrite, lastAccess);
        return result;
    }

    STDMETHODIMP GetSize(ULONGLONG* size) override { return Read(&EntryFacts::size, size); }
    STDMETHODIMP GetAttributes(long* attributes) override { return Read(&EntryFacts::attributes, attributes); }

private:
    template <class T>
    HRESULT Read(T EntryFacts::*fact, T* out) const {
        RETURN_IF_FAILED(ClearOut(out));
        EntryFacts facts;
        RETURN_IF_FAILED(ReadFacts(path_.c_str(), facts));
        return SetOut(out, facts.*fact);
    }

    std::wstring path_;
};

class CLocalFSFindDataBasicInfo final : public ComObject<IKVDSDirEntryBasicInfo, IKVCFFreeThreaded> {
public:
    explicit CLocalFSFindDataBasicInfo(const WIN32_FIND_DATAW& data) : facts_(FactsOf(data)) {}

    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME* lastAccess) override {
        facts_.CopyTimes(creation, lastWrite, lastAccess);
        return S_OK;
    }

    STDMETHODIMP GetSize(ULONGLONG* size) override { return SetOut(size, facts_.size); }
    STDMETHODIMP GetAttributes(long* attributes) override { return SetOut(attributes, facts_.attributes); }

private:
    const EntryFacts facts_;
};

}  // namespace

HRESULT CreateLocalFSBasicInfo(const wchar_t* path, IUnknown** accessor) {
    return CreateObject<CLocalFSBasicInfo>(accessor, path);
}

HRESULT CreateLocalFSFindDataBasicInfo(const WIN32_FIND_DATAW& data, IUnknown** accessor) {
    return CreateObject<CLocalFSFindDataBasicInfo>(accessor, data);
}

}  // namespace kvds
