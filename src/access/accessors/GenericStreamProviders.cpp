/*
 * Offers the generic stream source through two providers, one for URIs and one for directory
 * entries. Both build the source for their kind of address and share the step that hands out
 * either the source or a stream opened from it.
 */
#include "access/accessors/GenericStreamProviders.h"

#include "access/accessors/GenericCreateStream.h"

namespace kvds {
namespace {

bool IsServed(BSTR accessorName) {
    return Accessor::Stream == accessorName || Accessor::CreateStream == accessorName;
}

HRESULT HandOutSourceOrStream(const ComPtr<IKVDSCreateStream>& source, BSTR accessorName, IUnknown** accessor) {
    if (Accessor::CreateStream == accessorName) return SetOut(accessor, source);
    // Stream is opened during the request, so a failure to open fails the request. CreateStream
    // opens nothing until its caller does.
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(source->CreateStream(&stream));
    return SetOut(accessor, stream);
}

}  // namespace

HRESULT KVDSUriAccessProviderGenericStream::CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) {
    // A failure makes the factory ask the next provider.
    if (!IsServed(accessorName)) return E_NOTIMPL;
    ComPtr<IKVDSCreateStream> source;
    RETURN_IF_FAILED(CreateGenericStreamForUri(uri, &source));
    return HandOutSourceOrStream(source, accessorName, accessor);
}

HRESULT KVDSDirAccProviderGenericStream::CreateAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName,
                                                        IUnknown** accessor) {
    // Here a name that is not served is no failure: the answer is S_OK, and `accessor` is left
    // untouched.
    if (!IsServed(accessorName)) return S_OK;
    ComPtr<IKVDSCreateStream> source;
    RETURN_IF_FAILED(CreateGenericStreamForEntry(directory, childId, &source));
    return HandOutSourceOrStream(source, accessorName, accessor);
}

}  // namespace kvds
