#include "sources/outlook/OutlookItemAccessors.h"

#include "foundation/FileTime.h"
#include "foundation/com/Com.h"
#include "sources/outlook/MapiProperties.h"
#include "sources/outlook/OutlookMetaData.h"
#include "sources/outlook/OutlookObjectModel.h"

namespace kvds {
namespace {

constexpr ULONGLONG UnknownSize = ~0ULL;
constexpr BstrLiteral OpenVerb = L"open";

/// An entry of which no time and no size is known.
class COutlookBasicInfo : public ComObject<IKVDSDirEntryBasicInfo, IKVDSDirEntrySourceInfo> {
public:
    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME* lastAccess) override {
        for (FILETIME* time : {creation, lastWrite, lastAccess}) SetOut(time, UnknownTime);
        return S_OK;
    }
    STDMETHODIMP GetSize(ULONGLONG* size) override { return SetOut(size, UnknownSize); }
    STDMETHODIMP GetAttributes(long* attributes) override { return SetOut(attributes, attributes_); }
    STDMETHODIMP GetSourceUri(BSTR* uri) override { return CopyToBstr(uri, sourceUri_); }

protected:
    COutlookBasicInfo(const std::wstring& sourceUri, long attributes)
        : sourceUri_(sourceUri), attributes_(attributes) {}

private:
    const std::wstring sourceUri_;
    const long attributes_;
};

class COutlookContainerBasicInfo final : public COutlookBasicInfo {
public:
    explicit COutlookContainerBasicInfo(const std::wstring& sourceUri) : COutlookBasicInfo(sourceUri, EntryContainer) {}
};

class COutlookItemBasicInfo final : public COutlookBasicInfo {
public:
    COutlookItemBasicInfo(const OutlookContextPtr& context, const std::wstring& sourceUri, IMAPIProp* object,
                          ULONG type)
        : COutlookBasicInfo(sourceUri, type == MAPI_FOLDER ? EntryContainer : 0), context_(context), object_(object) {}

    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME* lastAccess) override {
        COutlookBasicInfo::GetTimes(creation, lastWrite, lastAccess);
        if (creation) GetMapiTimeProp(context_->Mapi(), object_.Get(), PR_CREATION_TIME, *creation);
        if (lastWrite) GetMapiTimeProp(context_->Mapi(), object_.Get(), PR_LAST_MODIFICATION_TIME, *lastWrite);
        return S_OK;
    }

private:
    const OutlookContextPtr context_;
    const ComPtr<IMAPIProp> object_;
};

/// A stream that is handed a block of memory takes all of it for its content, slack included, so this one is written
/// to.
HRESULT CreateStreamOf(const void* bytes, std::size_t size, IStream** out) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    if (size > 0) RETURN_IF_FAILED(stream->Write(bytes, static_cast<ULONG>(size), nullptr));
    RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    return SetOut(out, stream);
}

class COutlookLowLevelCreateStream final : public ComObject<IKVDSLowLevelCreateStream> {
public:
    COutlookLowLevelCreateStream(const OutlookContextPtr& context, IMAPIProp* message)
        : context_(context), message_(message) {}

    STDMETHODIMP CreateStream(long /*access*/, long /*share*/, IStream** stream) override {
        RETURN_IF_FAILED(ClearOut(stream));
        MapiBuffer<SPropValue> body(context_->Mapi());
        RETURN_IF_FAILED(GetMapiProp(message_.Get(), PR_BODY_A, body));

        const _PV& value = body->Value;
        switch (PROP_TYPE(body->ulPropTag)) {
        case PT_STRING8: return CreateStreamOf(value.lpszA, lstrlenA(value.lpszA), stream);
        case PT_BINARY: return CreateStreamOf(value.bin.lpb, value.bin.cb, stream);
        case PT_ERROR: return FAILED(value.err) ? value.err : E_FAIL;
        default: return E_FAIL;
        }
    }

private:
    const OutlookContextPtr context_;
    const ComPtr<IMAPIProp> message_;
};

class COutlookGetObjectMediaType final : public ComObject<IKVDSGetObjectMediaType> {
public:
    STDMETHODIMP GetObjectMediaType(long /*flags*/, BSTR* mediaType) override {
        return CopyToBstr(mediaType, EmailMediaClass);
    }
};

class COutlookLaunchItem final : public ComObject<IKVDSLaunchItem> {
public:
    COutlookLaunchItem(const OutlookContextPtr& context, IMAPIProp* object) : context_(context), object_(object) {}

    STDMETHODIMP Launch(BSTR verb, long /*flags*/) override try {
        if (verb != OpenVerb) return E_NOTIMPL;
        CMapiEntryId item;
        CMapiEntryId store;
        RETURN_IF_FAILED(GetMapiEntryIdProp(context_->Mapi(), object_.Get(), PR_ENTRYID, item));
        RETURN_IF_FAILED(GetMapiEntryIdProp(context_->Mapi(), object_.Get(), PR_STORE_ENTRYID, store));
        return DisplayOutlookItem(Bstr(EntryIdToHex(item.Bytes())).Get(), Bstr(EntryIdToHex(store.Bytes())).Get());
    }
    CATCH_RETURN()

private:
    const OutlookContextPtr context_;
    const ComPtr<IMAPIProp> object_;
};

HRESULT RequireMessage(const OutlookContext& context, IMAPIProp* object, HRESULT otherwise) {
    ULONG type = 0;
    RETURN_IF_FAILED(GetMapiLongProp(context.Mapi(), object, PR_OBJECT_TYPE, type));
    return type == MAPI_MESSAGE ? S_OK : otherwise;
}

}  // namespace

HRESULT CreateOutlookContainerBasicInfo(const std::wstring& sourceUri, IUnknown** accessor) {
    return CreateObject<COutlookContainerBasicInfo>(accessor, sourceUri);
}

HRESULT CreateOutlookItemBasicInfo(const OutlookContextPtr& context, const std::wstring& sourceUri, IMAPIProp* object,
                                   ULONG objectType, IUnknown** accessor) {
    return CreateObject<COutlookItemBasicInfo>(accessor, context, sourceUri, object, objectType);
}

HRESULT CreateOutlookLowLevelCreateStream(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor) {
    RETURN_IF_FAILED(RequireMessage(*context, object, E_INVALIDARG));
    return CreateObject<COutlookLowLevelCreateStream>(accessor, context, object);
}

HRESULT CreateOutlookGetObjectMediaType(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor) {
    RETURN_IF_FAILED(RequireMessage(*context, object, E_NOTIMPL));
    return CreateObject<COutlookGetObjectMediaType>(accessor);
}

HRESULT CreateOutlookLaunchItem(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor) {
    return CreateObject<COutlookLaunchItem>(accessor, context, object);
}

}  // namespace kvds
