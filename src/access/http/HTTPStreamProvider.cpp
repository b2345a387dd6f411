#include "access/http/HTTPStreamProvider.h"

#include <algorithm>

#include "access/accessors/SourceInfo.h"
#include "access/http/HTTPCreateStream.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"

namespace kvds {
namespace {

constexpr std::wstring_view Shout = L"shout";
constexpr std::wstring_view ServedSchemes[] = {L"http", L"https", Shout};

/// The URL to request. A SHOUTcast server speaks HTTP.
HRESULT GetHttpStreamUrl(const CUri& uri, BSTR* url) {
    const auto isScheme = [&](std::wstring_view scheme) { return EqualsIgnoreCase(uri.GetScheme(), scheme); };
    if (std::ranges::none_of(ServedSchemes, isScheme)) return KVDS_E_SCHEME_NOT_SERVED;

    std::wstring text = uri.GetText();
    if (StartsWithIgnoreCase(text, L"shout://")) text.replace(0, Shout.size(), L"http");
    return CopyToBstr(url, text);
}

/// A fragment names a place inside the resource, and is never sent (RFC 3986, section 3.5). It is cut off before
/// parsing, which would escape its "#" and so make it part of the path.
std::wstring WithoutFragment(std::wstring_view url) {
    return std::wstring(url.substr(0, url.find(L'#')));
}

/// How both methods of the stream factory begin.
HRESULT CheckArguments(BSTR url, IKVDSCreateStream** source, Bstr& streamUrl) try {
    ClearOut(source);
    if (IsEmpty(url)) return E_INVALIDARG;
    if (!source) return E_POINTER;
    const CUriHolder parsed = CreateUri(WithoutFragment(url).c_str());
    return parsed ? GetHttpStreamUrl(*parsed, streamUrl.Put()) : KVDS_E_URI_NOT_USABLE;
}
CATCH_RETURN()

}  // namespace

STDMETHODIMP KVDSUriAccessProviderHTTPStream::GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) {
    ClearOut(accessor);
    if (IsEmpty(uri) || IsEmpty(accessorName)) return E_INVALIDARG;
    return UriProviderObject::GetAccessor(uri, accessorName, accessor);
}

HRESULT KVDSUriAccessProviderHTTPStream::CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) {
    if (Accessor::LowLevelCreateStream == accessorName) {
        ComPtr<IKVDSCreateStream> source;
        RETURN_IF_FAILED(CreateStreamSource(uri, &source));
        return SetOut(accessor, TryQuery<IKVDSLowLevelCreateStream>(source.Get()));
    }

    const CUriHolder parsed = CreateUri(uri);
    if (!parsed) return KVDS_E_URI_NOT_USABLE;
    if (Accessor::SourceInfo == accessorName) return CreateSourceInfo(parsed->GetText().c_str(), accessor);
    return KVDS_E_ACCESSOR_NOT_SERVED;
}

STDMETHODIMP KVDSUriAccessProviderHTTPStream::CreateStreamSource(BSTR url, IKVDSCreateStream** source) {
    Bstr streamUrl;
    RETURN_IF_FAILED(CheckArguments(url, source, streamUrl));
    return CreateDefaultHTTPCreateStream(streamUrl.Get(), source);
}

STDMETHODIMP KVDSUriAccessProviderHTTPStream::CreateStreamSourceEx(BSTR url, long readChunk, long bufferSize,
                                                                   BSTR userAgent, IKVCFHttpHeaders* requestHeaders,
                                                                   long flags, IKVDSCreateStream** source) {
    Bstr streamUrl;
    RETURN_IF_FAILED(CheckArguments(url, source, streamUrl));
    return CreateHTTPCreateStream(streamUrl.Get(), readChunk, bufferSize, userAgent, requestHeaders, flags, source);
}

}  // namespace kvds
