#include "sources/wml/WmlDirectories.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text/Text.h"
#include "sources/wml/WmlDirectory.h"
#include "sources/wml/WmlItemDirectories.h"
#include "sources/wml/WmlTables.h"

namespace kvds {
namespace {

constexpr wchar_t RootUri[] = L"wml:///";

/// The child id that stands for an attribute's empty value, and the name to show for it.
constexpr wchar_t EmptyValueMarker[] = L"LurraUnknownString_{2E2AFB93-76D9-4810-8641-123C140481CF}";
constexpr wchar_t EmptyValueName[] = L"Unknown";

constexpr wchar_t AutomaticPlaylistType[] = L"Auto";

/// A directory whose children are directories.
class CWMLBranchDirectory : public CWMLDirectory {
protected:
    using CWMLDirectory::CWMLDirectory;

    virtual HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const = 0;

    /// PathNotFound unless the directory lists the child.
    virtual HRESULT CheckChild(const std::wstring& childId) const {
        std::vector<std::wstring> ids;
        RETURN_IF_FAILED(ListChildren(ids));
        return std::ranges::any_of(ids, [&](const auto& id) { return IsSameChild(id, childId); }) ? S_OK : PathNotFound;
    }

    virtual bool IsSameChild(const std::wstring& listed, const std::wstring& asked) const {
        return EqualsIgnoreCase(listed, asked);
    }

private:
    HRESULT ServeChild(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) const final {
        RETURN_IF_FAILED(CheckChild(childId));
        if (accessorName == Accessor::Directory) return OpenSubdirectory(childId, accessor);
        return DescribeContainer(childId, accessorName, accessor);
    }
};

/// The values that an attribute has among a category's media, such as the artists of all music.
class CWMLAttributeValueDirectory final : public CWMLBranchDirectory {
public:
    CWMLAttributeValueDirectory(const std::wstring& uri, const WmlContextPtr& context, const std::wstring& category,
                                const wchar_t* attribute)
        : CWMLBranchDirectory(uri, context), category_(category), attribute_(attribute) {}

private:
    static std::wstring ValueOf(const std::wstring& childId) { return childId != EmptyValueMarker ? childId : L""; }

    HRESULT Initialize() override {
        RETURN_IF_FAILED(CWMLBranchDirectory::Initialize());
        const HRESULT asked =
            context_->mediaCollection->getAttributeStringCollection(attribute_.Get(), Bstr(category_).Get(), &values_);
        return RequireObject(asked, values_);
    }

    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        LONG count = 0;
        RETURN_IF_FAILED(values_->get_count(&count));
        for (LONG i = 0; i < count; ++i) {
            Bstr value;
            RETURN_IF_FAILED(values_->Item(i, value.Put()));
            if (!value.Get()) return E_POINTER;
            childIds.push_back(value.IsEmpty() ? EmptyValueMarker : value.Get());
        }
        return S_OK;
    }

    HRESULT NameChild(const std::wstring& childId, BSTR* name) const override {
        return CopyToBstr(name, childId == EmptyValueMarker ? EmptyValueName : childId.c_str());
    }

    /// These are people's own words, in any script.
    bool IsSameChild(const std::wstring& listed, const std::wstring& asked) const override {
        return lstrcmpiW(ValueOf(listed).c_str(), ValueOf(asked).c_str()) == 0;
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        return CreateWMLMediaListDirectory(UriOf(childId), category_, attribute_.Get(), ValueOf(childId), context_,
                                           directory);
    }

    const std::wstring category_;
    const Bstr attribute_;
    ComPtr<IWMPStringCollection> values_;
};

HRESULT CreateWMLAttributeValueDirectory(const std::wstring& uri, const std::wstring& category,
                                         const wchar_t* attribute, const WmlContextPtr& context, IUnknown** directory) {
    return CreateSourceDirectory<CWMLAttributeValueDirectory>(directory, uri, context, category, attribute);
}

/// Audio or video, with the ways to group it.
class CWMLCategoryDirectory final : public CWMLBranchDirectory {
public:
    CWMLCategoryDirectory(const std::wstring& uri, const WmlContextPtr& context, const std::wstring& category)
        : CWMLBranchDirectory(uri, context), category_(category) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        for (const WmlGrouping& grouping : WMLCategoryTable) {
            if (EqualsIgnoreCase(grouping.parent, category_)) childIds.push_back(grouping.subCategory);
        }
        return S_OK;
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        for (const auto& [subCategory, attribute, parent] : WMLCategoryTable) {
            if (!EqualsIgnoreCase(subCategory, childId)) continue;
            if (attribute == WmlAttribute::MediaType) {
                return CreateWMLMediaListDirectory(UriOf(childId), category_, attribute, category_, context_,
                                                   directory);
            }
            return CreateWMLAttributeValueDirectory(UriOf(childId), category_, attribute, context_, directory);
        }
        return PathNotFound;
    }

    const std::wstring category_;
};

HRESULT CreateWMLCategoryDirectory(const std::wstring& uri, const std::wstring& category, const WmlContextPtr& context,
                                   IUnknown** directory) {
    return CreateSourceDirectory<CWMLCategoryDirectory>(directory, uri, context, category);
}

/// The user's playlists, or the automatic ones. A child id is a position among all the player's playlists.
class CWMLPlaylistsDirectory final : public CWMLBranchDirectory {
public:
    CWMLPlaylistsDirectory(const std::wstring& uri, const WmlContextPtr& context, const std::wstring& listName)
        : CWMLBranchDirectory(uri, context), isAutomatic_(EqualsIgnoreCase(listName, WmlCategory::AutoPlaylists)) {}

private:
    struct Entry {
        ComPtr<IWMPPlaylist> playlist;
        /// Empty when the playlist is not listed here.
        Bstr name;
    };

    HRESULT Initialize() override {
        RETURN_IF_FAILED(CWMLBranchDirectory::Initialize());
        ComPtr<IWMPPlaylistCollection> collection;
        RETURN_IF_FAILED(RequireObject(context_->player->get_playlistCollection(&collection), collection));
        RETURN_IF_FAILED(RequireObject(collection->getAll(&playlists_), playlists_));
        return playlists_->get_count(&count_);
    }

    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        for (LONG position = 0; position < count_; ++position) {
            Entry entry;
            RETURN_IF_FAILED(ReadEntry(position, entry));
            if (!entry.name.IsEmpty()) childIds.push_back(std::to_wstring(position));
        }
        return S_OK;
    }

    HRESULT NameChild(const std::wstring& childId, BSTR* name) const override {
        Entry entry;
        RETURN_IF_FAILED(FindEntry(childId, entry));
        return SetOut(name, entry.name.Detach());
    }

    HRESULT CheckChild(const std::wstring& childId) const override {
        Entry entry;
        return FindEntry(childId, entry);
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        Entry entry;
        RETURN_IF_FAILED(FindEntry(childId, entry));
        return CreateWMLPlaylistDirectory(UriOf(childId), Uri(), entry.playlist.Get(), context_, directory);
    }

    std::wstring MetaDataUriOf(const std::wstring&) const override { return Uri(); }

    HRESULT ReadEntry(LONG position, Entry& entry) const {
        RETURN_IF_FAILED(RequireObject(playlists_->Item(position, &entry.playlist), entry.playlist));
        Bstr type;
        RETURN_IF_FAILED(entry.playlist->getItemInfo(WmlAttribute::PlaylistType, type.Put()));
        const bool belongs = !type.IsEmpty() && EqualsIgnoreCase(type.View(), AutomaticPlaylistType) == isAutomatic_;
        return belongs ? entry.playlist->get_name(entry.name.Put()) : S_OK;
    }

    HRESULT FindEntry(const std::wstring& childId, Entry& entry) const {
        const LONG position = _wtol(childId.c_str());
        if (position < 0 || position >= count_ || childId != std::to_wstring(position)) return PathNotFound;
        RETURN_IF_FAILED(ReadEntry(position, entry));
        return entry.name.IsEmpty() ? PathNotFound : S_OK;
    }

    const bool isAutomatic_;
    ComPtr<IWMPPlaylistArray> playlists_;
    LONG count_ = 0;
};

HRESULT CreateWMLPlaylistsDirectory(const std::wstring& uri, const std::wstring& listName, const WmlContextPtr& context,
                                    IUnknown** directory) {
    return CreateSourceDirectory<CWMLPlaylistsDirectory>(directory, uri, context, listName);
}

class CWMLRootDirectory final : public CWMLBranchDirectory {
public:
    explicit CWMLRootDirectory(const WmlContextPtr& context) : CWMLBranchDirectory(RootUri, context) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        using namespace WmlCategory;
        childIds = {All, Audio, Video, Other, MyPlaylists, AutoPlaylists};
        return S_OK;
    }

    HRESULT OpenSubdirectory(const std::wstring& childId, IUnknown** directory) const override {
        using namespace WmlCategory;
        const auto is = [&](const wchar_t* category) { return EqualsIgnoreCase(childId, category); };
        const std::wstring uri = UriOf(childId);

        if (is(Audio) || is(Video)) return CreateWMLCategoryDirectory(uri, childId, context_, directory);
        if (is(MyPlaylists) || is(AutoPlaylists)) return CreateWMLPlaylistsDirectory(uri, childId, context_, directory);
        return CreateWMLMediaListDirectory(uri, childId, WmlAttribute::MediaType, childId, context_, directory);
    }

    std::wstring MetaDataUriOf(const std::wstring& childId) const override {
        return UriOf(childId.empty() ? WmlCategory::Root : childId);
    }
};

}  // namespace

HRESULT CreateWMLRootDirectory(IKVDSDirectory** root) {
    RETURN_IF_FAILED(ClearOut(root));
    const WmlContextPtr context = CreateWmlContext();
    return context ? CreateSourceDirectory<CWMLRootDirectory>(root, context) : E_FAIL;
}

}  // namespace kvds
