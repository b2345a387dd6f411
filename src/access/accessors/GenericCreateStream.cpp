/*
 * Opens a stream for an object of any kind. Open first tries the object's LowLevelCreateStream
 * accessor, and where that is not implemented it reads the original URI from the metadata and
 * tries that object instead. An origin served by this same class is followed by recursion, so that
 * one count limits the whole chain.
 */
#include "access/accessors/GenericCreateStream.h"

#include "access/accessors/AccessorBase.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"

namespace kvds {
namespace {

/// More objects than this, each naming the next as its origin, are taken for a circle.
constexpr int MaxOrigins = 32;

HRESULT ReadOriginalUri(const CAccessorBase& object, Bstr& uri) {
    ComPtr<IKVDSGetObjectMetaData> accessor;
    ComPtr<IKVCFMetaData> metaData;
    CPropertyHelper properties;
    RETURN_IF_FAILED(object.GetAccessorAs(Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor)));
    // With flags of 0 CGetObjectMetaData does not extract. An extraction would open the object's
    // stream and so could lead back here.
    RETURN_IF_FAILED(accessor->GetObjectMetaData(0, &metaData));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData.Get()));
    if (!properties.Has(Key::OriginalURI)) return E_POINTER;
    uri = Bstr(properties.GetString(Key::OriginalURI));
    return S_OK;
}

HRESULT Open(const CAccessorBase& object, long access, long share, int originsLeft, IStream** stream) {
    ComPtr<IKVDSLowLevelCreateStream> lowLevel;
    const HRESULT found = object.GetAccessorAs(Accessor::LowLevelCreateStream, IID_PPV_ARGS(&lowLevel));
    // Only E_NOTIMPL leads on to the origin. Any other failure, such as a missing file, is the
    // object's own answer and is returned unchanged.
    if (found != E_NOTIMPL) return SUCCEEDED(found) ? lowLevel->CreateStream(access, share, stream) : found;

    Bstr uri;
    RETURN_IF_FAILED(ReadOriginalUri(object, uri));
    // FillDerivedKeys writes an object's own URI as its original one, so this is a common case and
    // not a rare circle. Following it would only ask the same object again.
    if (object.IsBoundToUri() && uri.View() == object.GetUri().View()) return E_NOTIMPL;

    CAccessorBase origin;
    ComPtr<IKVDSCreateStream> source;
    RETURN_IF_FAILED(origin.Bind(uri.Get()));
    RETURN_IF_FAILED(origin.GetAccessorAs(Accessor::CreateStream, IID_PPV_ARGS(&source)));
    // A source without the marker is another implementation and opens its stream itself.
    if (!TryQuery<IKVDSGenericStreamMarker>(source.Get())) return source->CreateStreamEx(access, share, stream);

    // That source would do just what this one does, but without counting.
    if (!object.IsBoundToUri() || originsLeft == 0) return E_NOTIMPL;
    // The count starts at 32 and drops by one for each origin, so two objects that name each other
    // end in E_NOTIMPL after 32 steps.
    return Open(origin, access, share, originsLeft - 1, stream);
}

class CGenericCreateStream final : public ComObject<IKVDSCreateStream, IKVCFFreeThreaded, IKVDSGenericStreamMarker>,
                                   private CAccessorBase {
public:
    HRESULT Initialize(const ObjectAddress& address) { return Bind(address); }

    STDMETHODIMP CreateStream(IStream** stream) override { return CreateStreamEx(StreamRead, StreamRead, stream); }

    STDMETHODIMP CreateStreamEx(long access, long share, IStream** stream) override try {
        RETURN_IF_FAILED(ClearOut(stream));
        RETURN_IF_FAILED(Open(*this, access, share, MaxOrigins, stream));
        // Success without a stream becomes E_POINTER, so callers may use the pointer after any
        // success. CGetObjectMetaData takes that code, like E_NOTIMPL, as a reason to ask for the
        // Stream accessor.
        return *stream ? S_OK : E_POINTER;
    }
    CATCH_RETURN()
};

}  // namespace

HRESULT CreateGenericStreamForUri(BSTR uri, IKVDSCreateStream** source) {
    return CreateObject<CGenericCreateStream>(source, uri);
}

HRESULT CreateGenericStreamForEntry(IKVDSDirectory* directory, BSTR childId, IKVDSCreateStream** source) {
    return CreateObject<CGenericCreateStream>(source, DirectoryEntry{directory, childId});
}

}  // namespace kvds
