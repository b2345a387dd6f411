#pragma once

#include "access/UriProviderObject.h"

namespace kvds {

/// Serves "http", "https" and "shout" URIs, and makes stream sources for callers that need their own settings.
class KVDSUriAccessProviderHTTPStream final : public UriProviderObject<IKVDSHttpFileStreamFactory> {
public:
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override;

    STDMETHODIMP CreateStreamSource(BSTR url, IKVDSCreateStream** source) override;
    STDMETHODIMP CreateStreamSourceEx(BSTR url, long readChunk, long bufferSize, BSTR userAgent,
                                      IKVCFHttpHeaders* requestHeaders, long flags,
                                      IKVDSCreateStream** source) override;

private:
    HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) override;
};

}  // namespace kvds
