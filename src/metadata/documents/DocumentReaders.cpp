#include "metadata/documents/DocumentReaders.h"

#include <filter.h>

#include <array>

#include "foundation/com/TaskMemory.h"
#include "metadata/documents/CompoundFileCheck.h"
#include "metadata/documents/LockBytesOnStream.h"
#include "metadata/documents/PropVariantText.h"
#include "metadata/documents/PropertySetCopy.h"

namespace kvds {
namespace {

struct DocumentProperty {
    PROPID id;
    const wchar_t* key;
};

constexpr DocumentProperty Properties[] = {
    {PIDSI_TITLE, Key::Title},     {PIDSI_AUTHOR, Key::Creator},    {PIDSI_COMMENTS, Key::Comment},
    {PIDSI_SUBJECT, Key::Summary}, {PIDSI_KEYWORDS, Key::Keywords},
};
constexpr ULONG PropertyCount = std::size(Properties);

/// The signature, and the first byte of the class id after it.
constexpr std::array<std::uint8_t, 9> CompoundFileStart{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0x00};
constexpr wchar_t SummaryStreamName[] = L"\005SummaryInformation";

constexpr ULONG FilterFlags = IFILTER_INIT_APPLY_INDEX_ATTRIBUTES | IFILTER_INIT_APPLY_OTHER_ATTRIBUTES |
                              IFILTER_INIT_INDEXING_ONLY | IFILTER_INIT_SEARCH_LINKS |
                              IFILTER_INIT_APPLY_CRAWL_ATTRIBUTES | IFILTER_INIT_FILTER_OWNED_VALUE_OK;

struct SummaryValues : std::array<PROPVARIANT, PropertyCount> {
    ~SummaryValues() { FreePropVariantArray(PropertyCount, data()); }
};

void FreeFilterValue(PROPVARIANT* value) {
    PropVariantClear(value);
    CoTaskMemFree(value);
}

void SetIfMissing(const CMetaDataSection& section, const wchar_t* key, const Bstr& text) {
    if (!section.Has(key)) section.SetString(key, text.Get());
}

bool IsCompoundFile(CStreamWrapper& stream) {
    auto start = CompoundFileStart;
    return stream.Read(start.data(), std::ssize(start)) == std::ssize(start) && start == CompoundFileStart;
}

HRESULT ReadSummary(IStream* document, SummaryValues& values) {
    constexpr DWORD Mode = STGM_READ | STGM_SHARE_EXCLUSIVE;
    ComPtr<ILockBytes> bytes;
    RETURN_IF_FAILED(CreateLockBytesOnStream(document, &bytes));
    ComPtr<IStorage> storage;
    RETURN_IF_FAILED(StgOpenStorageOnILockBytes(bytes.Get(), nullptr, Mode, nullptr, 0, &storage));
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(storage->OpenStream(SummaryStreamName, nullptr, Mode, 0, &stream));
    ComPtr<IStream> soundCopy;
    RETURN_IF_FAILED(CopySoundProperties(stream.Get(), &soundCopy));
    ComPtr<IPropertyStorage> summary;
    RETURN_IF_FAILED(StgOpenPropStg(soundCopy.Get(), FMTID_SummaryInformation, PROPSETFLAG_DEFAULT, 0, &summary));

    PROPSPEC wanted[PropertyCount];
    for (ULONG i = 0; i < PropertyCount; ++i) wanted[i] = {PRSPEC_PROPID, {Properties[i].id}};
    return summary->ReadMultiple(PropertyCount, wanted, values.data());
}

/// NULL for a property that is not one of ours.
const wchar_t* KeyOf(const FULLPROPSPEC& attribute) {
    if (attribute.guidPropSet != FMTID_SummaryInformation || attribute.psProperty.ulKind != PRSPEC_PROPID) {
        return nullptr;
    }
    const auto* property = std::ranges::find(Properties, attribute.psProperty.propid, &DocumentProperty::id);
    return property != std::end(Properties) ? property->key : nullptr;
}

}  // namespace

bool CDocumentReader::IsWanted(const CMetaDataKeys* requested) const {
    return std::ranges::any_of(Properties, [&](auto& property) { return IsAnyRequested(requested, {property.key}); });
}

HRESULT CSummaryInfoMetaDataFactory::Read(Extraction& extraction) {
    if (!IsCompoundFile(extraction.stream)) return S_FALSE;
    if (!IsSoundCompoundFile(extraction.stream, SummaryStreamName)) return STG_E_DOCFILECORRUPT;
    extraction.stream.SeekTo(0);

    SummaryValues values{};
    RETURN_IF_FAILED(ReadSummary(extraction.stream.Get(), values));
    for (ULONG i = 0; i < PropertyCount; ++i) {
        if (values[i].vt == VT_EMPTY) continue;
        Bstr text;
        RETURN_IF_FAILED(PropVariantToText(values[i], text.Put()));
        if (!text.IsEmpty()) SetIfMissing(extraction.container, Properties[i].key, text);
    }
    return S_OK;
}

CFilterHostMetaDataFactory::CFilterHostMetaDataFactory() {
    if (SUCCEEDED(CoCreateInstance(CLSID_KVCFFilterHost, nullptr, CLSCTX_INPROC | CLSCTX_LOCAL_SERVER,
                                   IID_PPV_ARGS(&host_)))) {
        host_->Open();
    }
}

CFilterHostMetaDataFactory::~CFilterHostMetaDataFactory() {
    if (host_) host_->Close();
}

HRESULT CFilterHostMetaDataFactory::Read(Extraction& extraction) {
    ComPtr<IUnknown> loaded;
    if (FAILED(host_->LoadFilter(extraction.stream.Get(), &loaded))) return S_FALSE;
    const auto filter = TryQuery<IFilter>(loaded.Get());
    if (!filter) return S_FALSE;
    ULONG traits = 0;
    const HRESULT result = filter->Init(FilterFlags, 0, nullptr, &traits);
    RETURN_IF_FAILED(result);

    for (STAT_CHUNK chunk{}; SUCCEEDED(filter->GetChunk(&chunk));) {
        PROPVARIANT* reported = nullptr;
        if (chunk.flags != CHUNK_VALUE || FAILED(filter->GetValue(&reported))) continue;
        const UniqueResource<PROPVARIANT*, FreeFilterValue> value(reported);
        const wchar_t* key = KeyOf(chunk.attribute);
        if (Bstr text; key && value && SUCCEEDED(PropVariantToText(*value, text.Put()))) {
            SetIfMissing(extraction.container, key, text);
        }
    }
    return result;
}

}  // namespace kvds
