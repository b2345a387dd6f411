#pragma once

#include <KVCommonFramework.h>

#include "foundation/com/Bstr.h"
#include "foundation/com/TaskMemory.h"

// Reads the form that PropertySetWriter.h describes. What a reader is given must outlive it.
namespace kvds {

class CValueStreamReader {
public:
    CValueStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* factory)
        : stream_(stream), factory_(factory) {}

    /// A list names no type of its own, so it can be read only as the field of a compound value.
    HRESULT ReadNewValue(ComPtr<IKVCFPropertyValue>& value);

private:
    HRESULT ReadNewBody(ULONG kind, ComPtr<IKVCFPropertyValue>& value);
    HRESULT ReadValueInto(IKVCFPropertyValue* value, ULONG kind);
    HRESULT CreateValueByTypeCode(ULONG kind, ComPtr<IKVCFPropertyValue>& value);
    HRESULT ReadStructuredValue(IKVCFPropertyValue* value, const Bstr& storedTypeName);
    HRESULT ReadListValue(IKVCFPropertyValue* value);
    HRESULT ReadTypedValue(IKVCFPropertyValue* value, ULONG kind);

    ISequentialStream* const stream_;
    IKVCFPropertyValueFactory* const factory_;
    int listDepth_ = 0;
};

class CContainerStreamReader {
public:
    CContainerStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* factory)
        : stream_(stream), values_(stream, factory) {}

    HRESULT ReadContainer(IKVCFPropertyContainer* container);

private:
    ISequentialStream* const stream_;
    CValueStreamReader values_;
};

class CListStreamReader {
public:
    CListStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* valueFactory,
                      IKVCFMetaDataFactory* metaDataFactory)
        : stream_(stream), factory_(metaDataFactory), containers_(stream, valueFactory) {}

    HRESULT ReadList(IKVCFMetaData** metaData);

private:
    ISequentialStream* const stream_;
    IKVCFMetaDataFactory* const factory_;
    CContainerStreamReader containers_;
};

HRESULT ReadStreamString(ISequentialStream* stream, BSTR* text);

/// The target gets all of the blob or nothing. A caller that keeps a metadata factory saves its creation by passing it.
HRESULT DeserializeContainerList(const CCoTaskMemBlob* blob, IKVCFMetaData* target,
                                 IKVCFMetaDataFactory* factory = nullptr);
HRESULT DeserializeContainer(const CCoTaskMemBlob* blob, IKVCFPropertyContainer* container);

}  // namespace kvds
