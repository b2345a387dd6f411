#include "sources/outlook/OutlookDirectories.h"

#include <map>

#include "sources/SourceDirectory.h"
#include "sources/outlook/MapiListings.h"
#include "sources/outlook/OutlookItemAccessors.h"
#include "sources/outlook/OutlookMetaData.h"

namespace kvds {
namespace {

constexpr wchar_t RootUri[] = L"outlook:///";

/// As a child id it has no directory, no stream and nothing to launch.
constexpr wchar_t Dot[] = L".";

// Outlook's own properties, which it keeps on a store's root folder.
constexpr ULONG PR_IPM_APPOINTMENT_ENTRYID = PROP_TAG(PT_BINARY, 0x36D0);
constexpr ULONG PR_IPM_CONTACT_ENTRYID = PROP_TAG(PT_BINARY, 0x36D1);
constexpr ULONG PR_IPM_JOURNAL_ENTRYID = PROP_TAG(PT_BINARY, 0x36D2);
constexpr ULONG PR_IPM_NOTE_ENTRYID = PROP_TAG(PT_BINARY, 0x36D3);
constexpr ULONG PR_IPM_TASK_ENTRYID = PROP_TAG(PT_BINARY, 0x36D4);
constexpr ULONG PR_IPM_DRAFTS_ENTRYID = PROP_TAG(PT_BINARY, 0x36D7);

struct StandardFolder {
    enum Holder { RootFolder, Store };

    const wchar_t* name;
    ULONG entryIdTag;
    Holder holder;
};

constexpr StandardFolder StandardFolders[] = {
    {L"calendar", PR_IPM_APPOINTMENT_ENTRYID, StandardFolder::RootFolder},
    {L"contacts", PR_IPM_CONTACT_ENTRYID, StandardFolder::RootFolder},
    {L"journal", PR_IPM_JOURNAL_ENTRYID, StandardFolder::RootFolder},
    {L"notes", PR_IPM_NOTE_ENTRYID, StandardFolder::RootFolder},
    {L"tasks", PR_IPM_TASK_ENTRYID, StandardFolder::RootFolder},
    {L"drafts", PR_IPM_DRAFTS_ENTRYID, StandardFolder::RootFolder},
    {L"mail", PR_IPM_SUBTREE_ENTRYID, StandardFolder::Store},
};

bool IsEntryInfo(BSTR accessorName) {
    return accessorName == Accessor::BasicInfo || accessorName == Accessor::SourceInfo;
}

/// As it stands, a directory whose children are all containers of which nothing more is known.
class COutlookDirectory : public CSourceDirectory {
protected:
    COutlookDirectory(const OutlookContextPtr& context, const std::wstring& uri)
        : CSourceDirectory(uri), context_(context) {}

    virtual HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const = 0;

    HRESULT Serve(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) override {
        if (IsEntryInfo(accessorName)) return CreateOutlookContainerBasicInfo(UriOf(childId), accessor);
        if (accessorName != Accessor::Directory || childId == Dot) return S_OK;
        return childId.empty() ? ServeItself(accessor) : OpenSubdirectory(childId, accessor);
    }

    const OutlookContextPtr context_;
};

class COutlookFolderDirectory final : public COutlookDirectory {
public:
    COutlookFolderDirectory(const OutlookContextPtr& context, IMAPIFolder* folder, const std::wstring& uri)
        : COutlookDirectory(context, uri), folder_(folder) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        CFolderListing listing;
        RETURN_IF_FAILED(ListFolderChildren(context_->Mapi(), folder_.Get(), listing));
        for (const auto& [entryId, name, type] : listing.children) {
            childIds.push_back(type == MAPI_FOLDER ? EscapeDisplayName(name) : EntryIdToName(entryId.Bytes()));
        }
        return S_OK;
    }

    HRESULT Serve(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) override {
        ComPtr<IMAPIProp> child;
        if (IsEntryInfo(accessorName)) {
            ULONG type = 0;
            RETURN_IF_FAILED(OpenFolderChild(childId, child, &type));
            return CreateOutlookItemBasicInfo(context_, UriOf(childId), child.Get(), type, accessor);
        }
        if (accessorName == Accessor::GetObjectMediaType) {
            RETURN_IF_FAILED(OpenFolderChild(childId, child));
            return CreateOutlookGetObjectMediaType(context_, child.Get(), accessor);
        }
        if (accessorName == Accessor::LowLevelGetMetaData) {
            RETURN_IF_FAILED(OpenFolderChild(childId, child));
            return CreateOutlookLowLevelGetMetaData(context_, child.Get(), UriOf(childId), accessor);
        }
        if (accessorName == Accessor::LowLevelCreateStream && childId != Dot) {
            RETURN_IF_FAILED(OpenFolderChild(childId, child));
            return CreateOutlookLowLevelCreateStream(context_, child.Get(), accessor);
        }
        if (accessorName == Accessor::LaunchItem && childId != Dot) {
            RETURN_IF_FAILED(OpenFolderChild(childId, child));
            return CreateOutlookLaunchItem(context_, child.Get(), accessor);
        }
        return COutlookDirectory::Serve(childId, accessorName, accessor);
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        if (IsEntryIdName(childId)) return PathNotFound;
        ComPtr<IMAPIFolder> subfolder;
        RETURN_IF_FAILED(OpenFolderChild(childId, subfolder));
        return CreateOutlookFolderDirectory(context_, subfolder.Get(), UriOf(childId), directory);
    }

    /// For the folder itself the object type stays as it is.
    template <class Interface>
    HRESULT OpenFolderChild(const std::wstring& childId, ComPtr<Interface>& child, ULONG* objectType = nullptr) const {
        if (childId.empty()) return folder_->QueryInterface(IID_PPV_ARGS(&child));
        CMapiEntryId id;
        RETURN_IF_FAILED(FindEntryId(childId, id));
        return OpenMapiEntry(folder_.Get(), id, child, objectType);
    }

    HRESULT FindEntryId(const std::wstring& childId, CMapiEntryId& id) const {
        if (IsEntryIdName(childId)) return NameToEntryId(childId, id) ? S_OK : MAPI_E_INVALID_ENTRYID;
        return FindSubfolderByName(context_->Mapi(), folder_.Get(), UnescapeDisplayName(childId), id);
    }

    const ComPtr<IMAPIFolder> folder_;
};

class COutlookStoreDirectory final : public COutlookDirectory {
public:
    COutlookStoreDirectory(const OutlookContextPtr& context, IMsgStore* store, const std::wstring& uri)
        : COutlookDirectory(context, uri), store_(store) {}

private:
    HRESULT Initialize() override {
        RETURN_IF_FAILED(COutlookDirectory::Initialize());
        ComPtr<IMAPIFolder> rootFolder;
        RETURN_IF_FAILED(OpenMapiEntry(store_.Get(), {}, rootFolder));

        for (const auto& [name, tag, holder] : StandardFolders) {
            IMAPIProp* object = rootFolder.Get();
            if (holder == StandardFolder::Store) object = store_.Get();
            if (CMapiEntryId id; SUCCEEDED(GetMapiEntryIdProp(context_->Mapi(), object, tag, id))) folders_[name] = id;
        }
        return S_OK;
    }

    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        for (const auto& [name, id] : folders_) childIds.push_back(name);
        return S_OK;
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        const auto found = folders_.find(childId);
        if (found == folders_.end()) return E_INVALIDARG;
        ComPtr<IMAPIFolder> folder;
        RETURN_IF_FAILED(OpenMapiEntry(store_.Get(), found->second, folder));
        return CreateOutlookFolderDirectory(context_, folder.Get(), UriOf(childId), directory);
    }

    const ComPtr<IMsgStore> store_;
    std::map<std::wstring, CMapiEntryId> folders_;
};

class COutlookRootDirectory final : public COutlookDirectory {
public:
    explicit COutlookRootDirectory(const OutlookContextPtr& context) : COutlookDirectory(context, RootUri) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        CGetMessageStoresList list;
        RETURN_IF_FAILED(ListMessageStores(context_->Mapi(), context_->Session(), list));
        for (const auto& store : list.stores) childIds.push_back(store.displayName);
        return S_OK;
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        ComPtr<IMsgStore> store;
        RETURN_IF_FAILED(context_->OpenStoreByName(childId.c_str(), &store));
        return CreateOutlookStoreDirectory(context_, store.Get(), UriOf(childId), directory);
    }
};

}  // namespace

HRESULT CreateOutlookRootDirectory(const OutlookContextPtr& context, IKVDSDirectory** root) {
    return CreateSourceDirectory<COutlookRootDirectory>(root, context);
}

HRESULT CreateOutlookStoreDirectory(const OutlookContextPtr& context, IMsgStore* store, const std::wstring& uri,
                                    IUnknown** directory) {
    return CreateSourceDirectory<COutlookStoreDirectory>(directory, context, store, uri);
}

HRESULT CreateOutlookFolderDirectory(const OutlookContextPtr& context, IMAPIFolder* folder, const std::wstring& uri,
                                     IUnknown** directory) {
    return CreateSourceDirectory<COutlookFolderDirectory>(directory, context, folder, uri);
}

}  // namespace kvds
