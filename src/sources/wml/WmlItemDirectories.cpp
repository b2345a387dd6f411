#include "sources/wml/WmlItemDirectories.h"

#include "foundation/text/Text.h"
#include "sources/wml/WmlDirectory.h"
#include "sources/wml/WmlTables.h"

namespace kvds {
namespace {

/// That of a GUID in braces. Media that the player has not taken into its library have none.
constexpr std::size_t TrackingIdLength = 38;

constexpr const wchar_t* AnyMediaType = nullptr;

HRESULT ListTrackingIds(IWMPPlaylist* items, const wchar_t* mediaType, std::vector<std::wstring>& ids) {
    LONG count = 0;
    RETURN_IF_FAILED(items->get_count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IWMPMedia> item;
        RETURN_IF_FAILED(RequireObject(items->get_Item(i, &item), item));
        if (mediaType != AnyMediaType) {
            Bstr type;
            RETURN_IF_FAILED(item->getItemInfo(WmlAttribute::MediaType, type.Put()));
            if (!EqualsIgnoreCase(type.View(), mediaType)) continue;
        }
        Bstr id;
        RETURN_IF_FAILED(item->getItemInfo(WmlAttribute::TrackingId, id.Put()));
        if (id.View().size() == TrackingIdLength) ids.push_back(id.ToString());
    }
    return S_OK;
}

class CWMLItemDirectory : public CWMLDirectory {
protected:
    using CWMLDirectory::CWMLDirectory;

private:
    HRESULT NameChild(const std::wstring& childId, BSTR* name) const final {
        ComPtr<IWMPMedia> item;
        RETURN_IF_FAILED(FindWmlItem(*context_, childId, E_FAIL, item));
        RETURN_IF_FAILED(item->getItemInfo(WmlAttribute::Title, name));
        return S_OK;
    }

    HRESULT ServeChild(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) const final {
        std::wstring source;
        RETURN_IF_FAILED(GetWmlItemSourceUrl(*context_, childId, source));

        if (accessorName == Accessor::BasicInfo) return CreateWMLItemBasicInfo(accessor);
        if (accessorName == Accessor::SourceInfo) return CreateSourceInfo(source.c_str(), accessor);
        if (accessorName == Accessor::Directory) return PathNotFound;
        if (accessorName != Accessor::LowLevelCreateStream) return S_OK;
        return GetAccessorByUri(Bstr(source).Get(), accessorName, IID_PPV_ARGS(accessor));
    }
};

class CWMLMediaListDirectory final : public CWMLItemDirectory {
public:
    CWMLMediaListDirectory(const std::wstring& uri, const WmlContextPtr& context, const std::wstring& category,
                           const wchar_t* attribute, const std::wstring& value)
        : CWMLItemDirectory(uri, context), category_(category), attribute_(attribute), value_(value) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        ComPtr<IWMPPlaylist> items;
        RETURN_IF_FAILED(RequireObject(FindItems(&items), items));
        // An attribute such as the genre finds audio and video alike.
        const bool isByType = EqualsIgnoreCase(attribute_.View(), WmlAttribute::MediaType.View());
        return ListTrackingIds(items.Get(), isByType ? AnyMediaType : category_.c_str(), childIds);
    }

    HRESULT FindItems(IWMPPlaylist** items) const {
        if (EqualsIgnoreCase(category_, WmlCategory::All)) return context_->mediaCollection->getAll(items);
        return context_->mediaCollection->getByAttribute(attribute_.Get(), value_.Get(), items);
    }

    const std::wstring category_;
    const Bstr attribute_;
    const Bstr value_;
};

class CWMLPlaylistDirectory final : public CWMLItemDirectory {
public:
    CWMLPlaylistDirectory(const std::wstring& uri, const WmlContextPtr& context, const std::wstring& parentUri,
                          IWMPPlaylist* playlist)
        : CWMLItemDirectory(uri, context), parentUri_(parentUri), playlist_(playlist) {}

private:
    HRESULT ListChildren(std::vector<std::wstring>& childIds) const override {
        return ListTrackingIds(playlist_.Get(), AnyMediaType, childIds);
    }

    std::wstring MetaDataUriOf(const std::wstring&) const override { return parentUri_; }

    const std::wstring parentUri_;
    const ComPtr<IWMPPlaylist> playlist_;
};

}  // namespace

HRESULT CreateWMLMediaListDirectory(const std::wstring& uri, const std::wstring& category, const wchar_t* attribute,
                                    const std::wstring& value, const WmlContextPtr& context, IUnknown** directory) {
    return CreateSourceDirectory<CWMLMediaListDirectory>(directory, uri, context, category, attribute, value);
}

HRESULT CreateWMLPlaylistDirectory(const std::wstring& uri, const std::wstring& parentUri, IWMPPlaylist* playlist,
                                   const WmlContextPtr& context, IUnknown** directory) {
    return CreateSourceDirectory<CWMLPlaylistDirectory>(directory, uri, context, parentUri, playlist);
}

}  // namespace kvds
