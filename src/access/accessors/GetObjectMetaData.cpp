#include "access/accessors/GetObjectMetaData.h"

#include <algorithm>
#include <bit>

#include "access/accessors/AccessorBase.h"
#include "access/accessors/DerivedKeys.h"
#include "access/http/HTTPHeaders.h"
#include "access/streams/BufferedInputStream.h"
#include "foundation/FileTime.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"

namespace kvds {
namespace {

constexpr long ExtractFlags = ExtractIfNotStored | ExtractAlways | ExtractIfStale;

constexpr long ReadChunk = 4096;
constexpr long BufferSize = 32768;

/// From this HTTP status on, the server refuses the request, and the body is its error page.
constexpr long FirstErrorStatus = 400;
constexpr long RangeNotSatisfiable = 416;

using KeyList = std::vector<std::wstring>;

/// What the index store has for an object.
struct StoredObject {
    ComPtr<IKVCFMetaData> metaData;
    /// The values that a caller has set and the content does not hold. They outlast every extraction.
    KeyList keptKeys;
};

FILETIME Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return now;
}

bool HasAtMostOneBit(ULONG bits) {
    return std::popcount(bits) <= 1;
}

/// An empty resource has no first byte to ask for, so its server refuses the range and says that it holds none.
bool IsEmptyResource(IKVDSHttpResponseInfo* response) {
    ComPtr<IKVCFHttpHeaders> headers;
    if (FAILED(response->GetResponseHeaders(&headers))) return false;
    const ContentRange range = ParseContentRange(FindHeader(headers.Get(), L"CONTENT-RANGE").value_or(L""));
    return range.isUnsatisfied && range.total == 0;
}

/// The answer, when the stream is that of an HTTP object whose final answer, after the redirects, is an error.
ComPtr<IKVDSHttpResponseInfo> FindErrorAnswer(IStream* content, long& status) {
    ComPtr<IKVDSHttpResponseInfo> response;
    status = 0;
    if (FAILED(content->QueryInterface(IID_PPV_ARGS(&response))) || FAILED(response->GetStatusCode(&status)) ||
        status < FirstErrorStatus || (status == RangeNotSatisfiable && IsEmptyResource(response.Get()))) {
        return nullptr;
    }
    return response;
}

/// A caller that extracts anyway, and only certain keys, has no use for what is stored.
bool NeedsStoredLookUp(IKVCFStringList* requestedKeys, long flags) {
    if (!requestedKeys || !(flags & ExtractAlways)) return true;
    long count = 0;
    requestedKeys->GetCount(&count);
    for (long i = 0; i < count; ++i) {
        if (Bstr key; SUCCEEDED(requestedKeys->GetAt(i, key.Put())) && Key::FirstIndexedTime == key.View()) return true;
    }
    return false;
}

void SetIndexedTimes(IKVCFMetaData* metaData, FILETIME now) {
    CPropertyHelper properties;
    properties.AttachToProperties(metaData);
    properties.SetDateTime(Key::FirstIndexedTime, now);
    properties.SetDateTime(Key::LastIndexedTime, now);
}

/// Copies the stored values that no extraction can give over the fresh ones.
HRESULT MergeStored(IKVCFMetaData* fresh, const StoredObject& stored) {
    if (!stored.metaData) return S_OK;
    CPropertyHelper source;
    CPropertyHelper target;
    KeyList names;
    RETURN_IF_FAILED(target.AttachToProperties(fresh));
    RETURN_IF_FAILED(source.AttachToProperties(stored.metaData.Get()));
    RETURN_IF_FAILED(source.GetNames(names));

    for (const std::wstring& name : names) {
        if (name.starts_with(Key::MetaDataPrefix) && std::ranges::count(stored.keptKeys, name) == 0) continue;
        const Bstr key(name);
        ComPtr<IKVCFPropertyValue> value;
        RETURN_IF_FAILED(source.GetContainer()->GetValue(key.Get(), &value));
        RETURN_IF_FAILED(target.GetContainer()->SetValue(key.Get(), value.Get()));
    }
    return S_OK;
}

/// Why an extraction had nothing to read.
struct Unreadable {
    HRESULT result = S_OK;
    /// The answer of a server that refused the request.
    ComPtr<IKVDSHttpResponseInfo> refusal;
};

class CGetObjectMetaData final : public ComObject<IKVDSGetObjectMetaData, IKVDSGetObjectMetaData2,
                                                  IKVDSGetObjectMetaData3, IKVDSSetObjectMetaData, IKVCFFreeThreaded>,
                                 private CAccessorBase {
public:
    HRESULT Initialize(const ObjectAddress& address, std::shared_ptr<const CMetaDataServices> services) {
        services_ = std::move(services);
        return Bind(address);
    }

    STDMETHODIMP GetObjectMetaData(long flags, IKVCFMetaData** metaData) override {
        return GetObjectMetaData2(flags, nullptr, metaData);
    }
    STDMETHODIMP GetObjectMetaData2(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData) override {
        Unreadable unreadable;
        return GetObjectMetaData(flags, requestedKeys, metaData, unreadable);
    }
    STDMETHODIMP GetObjectMetaData3(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                                    IKVDSHttpResponseInfo** refusal) override;
    STDMETHODIMP SetObjectMetaData(long flags, IKVCFMetaData* metaData) override;

private:
    /// S_OK and no metadata where the content cannot be read, which `unreadable` then says why.
    HRESULT GetObjectMetaData(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                              Unreadable& unreadable);
    HRESULT GetFromSource(IKVCFMetaData** metaData) const;
    HRESULT GetStoredOrExtracted(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                                 Unreadable& unreadable);

    HRESULT ResolveSourceUri(Bstr& uri);
    HRESULT AskSourceUri(Bstr& uri) const;
    HRESULT GetTimes(FILETIME& creation, FILETIME& lastWrite) const;
    HRESULT GetKind(KVCFObjectKind& kind) const;

    HRESULT LookUpStored(StoredObject& stored) const;
    bool NeedsExtraction(long flags, IKVCFMetaData* stored) const;
    bool IsStoredUpToDate(IKVCFMetaData* stored) const;
    HRESULT Extract(BSTR uri, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                    ComPtr<IKVDSHttpResponseInfo>* refusal = nullptr) const;
    HRESULT OpenContent(ComPtr<IStream>& content) const;
    HRESULT OpenBufferedStream(IStream** stream, ComPtr<IKVDSHttpResponseInfo>* refusal) const;

    HRESULT Store(IKVCFMetaData* metaData, KVCFObjectKind kind, const KeyList& keptKeys) const;
    HRESULT WriteToContent(BSTR uri, IKVCFMetaData* metaData) const;
    HRESULT CollectUnwrittenKeys(BSTR uri, IKVCFMetaData* metaData, FILETIME creation, KeyList& keys) const;

    std::shared_ptr<const CMetaDataServices> services_;
    CCritSec sourceUriLock_;
    Bstr sourceUri_;
};

STDMETHODIMP CGetObjectMetaData::GetObjectMetaData3(long flags, IKVCFStringList* requestedKeys,
                                                    IKVCFMetaData** metaData, IKVDSHttpResponseInfo** refusal) try {
    RETURN_IF_FAILED(ClearOut(refusal));
    Unreadable unreadable;
    RETURN_IF_FAILED(GetObjectMetaData(flags, requestedKeys, metaData, unreadable));
    RETURN_IF_FAILED(SetOut(refusal, unreadable.refusal));
    return unreadable.result;
}
CATCH_RETURN()

HRESULT CGetObjectMetaData::GetObjectMetaData(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                                              Unreadable& unreadable) try {
    RETURN_IF_FAILED(ClearOut(metaData));
    if (!HasAtMostOneBit(flags & ExtractFlags)) return E_FAIL;
    const HRESULT result = GetFromSource(metaData);
    return result == E_NOTIMPL ? GetStoredOrExtracted(flags, requestedKeys, metaData, unreadable) : result;
}
CATCH_RETURN()

HRESULT CGetObjectMetaData::GetFromSource(IKVCFMetaData** metaData) const {
    ComPtr<IKVDSLowLevelGetMetaData> source;
    ComPtr<IKVCFMetaData> answer;
    RETURN_IF_FAILED(GetAccessorAs(Accessor::LowLevelGetMetaData, IID_PPV_ARGS(&source)));
    RETURN_IF_FAILED(source->GetMetaData(0, &answer));
    return SetOut(metaData, answer);
}

HRESULT CGetObjectMetaData::GetStoredOrExtracted(long flags, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                                                 Unreadable& unreadable) {
    Bstr uri;
    RETURN_IF_FAILED(ResolveSourceUri(uri));
    const FILETIME now = Now();

    StoredObject stored;
    bool mayStore = true;
    if (NeedsStoredLookUp(requestedKeys, flags)) {
        const HRESULT found = LookUpStored(stored);
        if (FAILED(found)) stored = {};
        // A store that could not be read may still hold what users have set, which a fresh extraction lacks.
        mayStore = SUCCEEDED(found) || found == KVCF_E_NOT_STORED;
    }
    if (!NeedsExtraction(flags, stored.metaData.Get())) return SetOut(metaData, stored.metaData);

    // Callers test the pointer: an object that cannot be read simply has no metadata.
    ComPtr<IKVCFMetaData> fresh;
    if (unreadable.result = Extract(uri.Get(), requestedKeys, &fresh, &unreadable.refusal); FAILED(unreadable.result)) {
        return S_OK;
    }

    // The merge puts back the times that the stored object has.
    if (stored.metaData || (flags & StoreExtracted)) SetIndexedTimes(fresh.Get(), now);
    RETURN_IF_FAILED(MergeStored(fresh.Get(), stored));
    if (KVCFObjectKind kind{}; (flags & StoreExtracted) && mayStore && SUCCEEDED(GetKind(kind))) {
        Store(fresh.Get(), kind, stored.keptKeys);
    }
    return SetOut(metaData, fresh);
}

STDMETHODIMP CGetObjectMetaData::SetObjectMetaData(long flags, IKVCFMetaData* metaData) try {
    if (!metaData) return E_POINTER;
    Bstr uri;
    CPropertyHelper properties;
    RETURN_IF_FAILED(ResolveSourceUri(uri));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData));
    properties.SetString(Key::OriginalURI, uri.Get());

    KVCFObjectKind kind{};
    RETURN_IF_FAILED(GetKind(kind));
    KeyList keptKeys;
    if ((flags & WriteIntoContent) && kind == ObjectKindItem) {
        // As the file system has them before the write; the object may have none.
        FILETIME creation = UnknownTime;
        FILETIME lastWrite = UnknownTime;
        if (FAILED(GetTimes(creation, lastWrite))) creation = UnknownTime;
        RETURN_IF_FAILED(WriteToContent(uri.Get(), metaData));
        // It follows from the title. Left as it was read, it would pass for the caller's own and be kept for good.
        if (properties.Has(Key::TitleOrFileName)) {
            RETURN_IF_FAILED(FillTitleOrFileName(metaData, GetChildId().Get(), uri.Get()));
        }
        RETURN_IF_FAILED(CollectUnwrittenKeys(uri.Get(), metaData, creation, keptKeys));
    }
    return Store(metaData, kind, keptKeys);
}
CATCH_RETURN()

/// Asks for it once. E_FAIL when the object has none.
HRESULT CGetObjectMetaData::ResolveSourceUri(Bstr& uri) {
    {
        const CCritSecLock guard(&sourceUriLock_);
        uri = sourceUri_;
    }
    if (!uri.IsEmpty()) return S_OK;

    if (FAILED(AskSourceUri(uri)) || uri.IsEmpty()) return E_FAIL;
    const CCritSecLock guard(&sourceUriLock_);
    sourceUri_ = uri;
    return S_OK;
}

HRESULT CGetObjectMetaData::AskSourceUri(Bstr& uri) const {
    ComPtr<IKVDSDirEntrySourceInfo> sourceInfo;
    RETURN_IF_FAILED(GetAccessorAs(Accessor::SourceInfo, IID_PPV_ARGS(&sourceInfo)));
    return sourceInfo->GetSourceUri(uri.Put());
}

HRESULT CGetObjectMetaData::GetTimes(FILETIME& creation, FILETIME& lastWrite) const {
    ComPtr<IKVDSDirEntryBasicInfo> basicInfo;
    RETURN_IF_FAILED(GetAccessorAs(Accessor::BasicInfo, IID_PPV_ARGS(&basicInfo)));
    FILETIME lastAccess{};
    creation = UnknownTime;
    lastWrite = UnknownTime;
    return basicInfo->GetTimes(&creation, &lastWrite, &lastAccess);
}

HRESULT CGetObjectMetaData::GetKind(KVCFObjectKind& kind) const {
    ComPtr<IKVDSDirEntryBasicInfo> basicInfo;
    long attributes = 0;
    if (FAILED(GetAccessorAs(Accessor::BasicInfo, IID_PPV_ARGS(&basicInfo))) ||
        FAILED(basicInfo->GetAttributes(&attributes))) {
        return E_FAIL;
    }
    kind = attributes & EntryContainer ? ObjectKindContainer : ObjectKindItem;
    return S_OK;
}

HRESULT CGetObjectMetaData::LookUpStored(StoredObject& stored) const {
    Bstr uri;
    ComPtr<IKVCFIndexStore> store;
    CCoTaskMemBlob keyList;
    RETURN_IF_FAILED(AskSourceUri(uri));
    RETURN_IF_FAILED(services_->indexStore.CopyTo(&store));
    RETURN_IF_FAILED(store->GetObject(uri.Get(), &stored.metaData, nullptr, &keyList));
    return UnpackStringList(keyList, stored.keptKeys);
}

bool CGetObjectMetaData::NeedsExtraction(long flags, IKVCFMetaData* stored) const {
    switch (flags & ExtractFlags) {
    case ExtractAlways: return true;
    case ExtractIfNotStored: return !stored;
    case ExtractIfStale: return !stored || !IsStoredUpToDate(stored);
    default: return false;
    }
}

bool CGetObjectMetaData::IsStoredUpToDate(IKVCFMetaData* stored) const {
    CPropertyHelper properties;
    FILETIME creation{};
    FILETIME lastWrite{};
    return SUCCEEDED(properties.AttachToProperties(stored)) && properties.Has(Key::ModificationTime) &&
           SUCCEEDED(GetTimes(creation, lastWrite)) && IsKnown(lastWrite) &&
           ToTicks(lastWrite) == ToTicks(properties.GetDateTime(Key::ModificationTime));
}

/// Content that no reader knows is no failure; it still has the keys that follow from its URI.
HRESULT CGetObjectMetaData::Extract(BSTR uri, IKVCFStringList* requestedKeys, IKVCFMetaData** metaData,
                                    ComPtr<IKVDSHttpResponseInfo>* refusal) const {
    ComPtr<IKVDSDirectory> directory;
    ComPtr<IStream> stream;
    if (FAILED(GetAccessorAs(Accessor::Directory, IID_PPV_ARGS(&directory)))) {
        RETURN_IF_FAILED(OpenBufferedStream(&stream, refusal));
    }

    ComPtr<IKVDSMetaDataFactoryRegistry> registry;
    ComPtr<IKVCFMetaDataFactory> factory;
    ComPtr<IKVCFMetaData> found;
    RETURN_IF_FAILED(services_->registry.CopyTo(&registry));
    RETURN_IF_FAILED(services_->metaDataFactory.CopyTo(&factory));
    RETURN_IF_FAILED(factory->CreateMetaData(&found));

    RETURN_IF_FAILED(FillDerivedKeys(found.Get(), uri));
    RETURN_IF_FAILED(stream ? registry->ExtractFromStream(requestedKeys, stream.Get(), found.Get())
                            : registry->ExtractFromDirectory(requestedKeys, directory.Get(), nullptr, found.Get()));
    RETURN_IF_FAILED(FillTitleOrFileName(found.Get(), GetChildId().Get(), uri));
    return SetOut(metaData, found);
}

/// Through the object's stream source, whose failure to open says why, where the factory only says that no provider has
/// answered the stream accessor. That is asked too where the source has no road to the content.
HRESULT CGetObjectMetaData::OpenContent(ComPtr<IStream>& content) const {
    if (ComPtr<IKVDSCreateStream> source; SUCCEEDED(GetAccessorAs(Accessor::CreateStream, IID_PPV_ARGS(&source)))) {
        HRESULT opened = source->CreateStream(&content);
        if (SUCCEEDED(opened) && !content) opened = E_POINTER;
        if (opened != E_NOTIMPL && opened != E_POINTER) return opened;
    }
    content.Reset();
    return GetAccessorAs(Accessor::Stream, IID_PPV_ARGS(&content));
}

HRESULT CGetObjectMetaData::OpenBufferedStream(IStream** stream, ComPtr<IKVDSHttpResponseInfo>* refusal) const {
    ComPtr<IStream> content;
    ComPtr<CBufferedInputStream> buffered;
    RETURN_IF_FAILED(OpenContent(content));
    // An error page is no content of the object, which then reads like a missing file. Its status goes in the code as
    // Windows gives HTTP statuses.
    if (long status = 0; auto answer = FindErrorAnswer(content.Get(), status)) {
        if (refusal) *refusal = std::move(answer);
        return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_HTTP, status);
    }
    RETURN_IF_FAILED(CreateBufferedInputStream(ReadChunk, BufferSize, &buffered));
    RETURN_IF_FAILED(buffered->SetSourceStream(content.Get()));
    return SetOut(stream, buffered);
}

HRESULT CGetObjectMetaData::Store(IKVCFMetaData* metaData, KVCFObjectKind kind, const KeyList& keptKeys) const {
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(metaData));
    const FILETIME now = Now();
    properties.SetDateTime(Key::LastIndexedTime, now);
    if (!properties.Has(Key::FirstIndexedTime)) properties.SetDateTime(Key::FirstIndexedTime, now);

    CCoTaskMemBlob keyList;
    if (!keptKeys.empty() && !PackStringList(keptKeys, keyList)) return E_OUTOFMEMORY;
    ComPtr<IKVCFIndexStore> store;
    RETURN_IF_FAILED(services_->indexStore.CopyTo(&store));
    return store->StoreMetaData(metaData, kind, &keyList);
}

HRESULT CGetObjectMetaData::WriteToContent(BSTR uri, IKVCFMetaData* metaData) const {
    ComPtr<IKVDSMetaDataFactoryRegistry> registry;
    RETURN_IF_FAILED(services_->registry.CopyTo(&registry));

    // The stream is closed again before the writers that open the object themselves have their turn.
    if (ComPtr<IKVDSCreateStream> source; SUCCEEDED(GetAccessorAs(Accessor::CreateStream, IID_PPV_ARGS(&source)))) {
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(source->CreateStreamEx(StreamReadWrite, StreamWrite, &stream));
        RETURN_IF_FAILED(registry->WriteToStream(stream.Get(), metaData));
    }
    RETURN_IF_FAILED(registry->WriteToUri(uri, metaData));

    // So that the stored copy counts as up to date.
    FILETIME creation{};
    FILETIME lastWrite{};
    CPropertyHelper properties;
    RETURN_IF_FAILED(GetTimes(creation, lastWrite));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData));
    return properties.SetDateTime(Key::ModificationTime, lastWrite) ? S_OK : E_FAIL;
}

/// The keys whose values the content, read anew, does not give back. A creation time that is the `creation` of the file
/// before the write is the file system's, not the caller's, and takes the value read anew: a replaced file has another.
/// Kept as the caller's, the old one would go into the content with the next write.
HRESULT CGetObjectMetaData::CollectUnwrittenKeys(BSTR uri, IKVCFMetaData* metaData, FILETIME creation,
                                                 KeyList& keys) const {
    ComPtr<IKVCFMetaData> content;
    CPropertyHelper read;
    CPropertyHelper given;
    RETURN_IF_FAILED(Extract(uri, nullptr, &content));
    RETURN_IF_FAILED(read.AttachToProperties(content.Get()));
    RETURN_IF_FAILED(given.AttachToProperties(metaData));
    if (IsKnown(creation) && given.Has(Key::CreationTime) && read.Has(Key::CreationTime) &&
        ToTicks(given.GetDateTime(Key::CreationTime)) == ToTicks(creation)) {
        given.SetDateTime(Key::CreationTime, read.GetDateTime(Key::CreationTime));
    }
    return CollectChangedMetaDataKeys(read.GetContainer(), given.GetContainer(), keys);
}

}  // namespace

HRESULT CreateObjectMetaDataForUri(BSTR uri, std::shared_ptr<const CMetaDataServices> services, IUnknown** accessor) {
    return CreateObject<CGetObjectMetaData>(accessor, uri, std::move(services));
}

HRESULT CreateObjectMetaDataForEntry(IKVDSDirectory* directory, BSTR childId,
                                     std::shared_ptr<const CMetaDataServices> services, IUnknown** accessor) {
    return CreateObject<CGetObjectMetaData>(accessor, DirectoryEntry{directory, childId}, std::move(services));
}

}  // namespace kvds
