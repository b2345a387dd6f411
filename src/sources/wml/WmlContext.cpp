#include "sources/wml/WmlContext.h"

#include <cstdlib>

#include "foundation/uri/Uri.h"
#include "sources/wml/WmlTables.h"

namespace kvds {
namespace {

constexpr int OldestPlayerVersion = 10;

HRESULT Connect(WmlContext& context) {
    RETURN_IF_FAILED(CreateInstance(__uuidof(WindowsMediaPlayer), IID_PPV_ARGS(&context.player)));
    Bstr version;
    RETURN_IF_FAILED(context.player->get_versionInfo(version.Put()));
    if (_wtoi(NullToEmpty(version.Get())) < OldestPlayerVersion) return E_FAIL;

    RETURN_IF_FAILED(
        RequireObject(context.player->get_mediaCollection(&context.mediaCollection), context.mediaCollection));
    return context.factories.Create();
}

}  // namespace

WmlContextPtr CreateWmlContext() {
    const auto context = std::make_shared<WmlContext>();
    return SUCCEEDED(Connect(*context)) ? context : nullptr;
}

HRESULT FindWmlItem(const WmlContext& context, const std::wstring& trackingId, HRESULT ifMissing,
                    ComPtr<IWMPMedia>& item) {
    ComPtr<IWMPPlaylist> found;
    const HRESULT asked =
        context.mediaCollection->getByAttribute(WmlAttribute::TrackingId, Bstr(trackingId).Get(), &found);
    RETURN_IF_FAILED(RequireObject(asked, found));
    LONG count = 0;
    RETURN_IF_FAILED(found->get_count(&count));
    return count > 0 ? RequireObject(found->get_Item(0, &item), item) : ifMissing;
}

HRESULT GetWmlItemSourceUrl(const WmlContext& context, const std::wstring& trackingId, std::wstring& url) {
    ComPtr<IWMPMedia> item;
    RETURN_IF_FAILED(FindWmlItem(context, trackingId, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), item));
    Bstr source;
    RETURN_IF_FAILED(item->getItemInfo(WmlAttribute::SourceUrl, source.Put()));
    const CUriHolder uri = CreateUri(source.Get());
    if (!uri) return E_POINTER;
    url = uri->GetText();
    return S_OK;
}

}  // namespace kvds
