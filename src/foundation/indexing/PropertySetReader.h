#pragma once

#include <KVCommonFramework.h>

#include "foundation/com/Bstr.h"
#include "foundation/com/TaskMemory.h"

// Reads the form that PropertySetWriter.h describes. What a reader is given must outlive it.
namespace kvds {

/// What the readers of all three levels share.
class PropertySetReader {
protected:
    explicit PropertySetReader(ISequentialStream* stream) : stream_(stream) {}

    HRESULT ReadCount(ULONG& count);

    ISequentialStream* const stream_;
};

class CValueStreamReader : PropertySetReader {
public:
    CValueStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* factory)
        : PropertySetReader(stream), factory_(factory) {}

    /// A list names no type of its own, so it can be read only as the field of a compound value.
    HRESULT ReadNewValue(ComPtr<IKVCFPropertyValue>& value);

private:
    HRESULT ReadTypeCode(ULONG& kind);
    HRESULT ReadNewBody(ULONG kind, ComPtr<IKVCFPropertyValue>& value);
    HRESULT ReadValueInto(IKVCFPropertyValue* value, ULONG kind);
    HRESULT CreateValueByTypeCode(ULONG kind, ComPtr<IKVCFPropertyValue>& value);

    HRESULT CreateStructuredValue(ComPtr<IKVCFPropertyValue>& value);
    HRESULT ReadStructTypeName(Bstr& typeName);
    HRESULT ReadStructuredValue(IKVCFPropertyValue* value, const Bstr& storedTypeName);

    HRESULT ReadListValue(IKVCFPropertyValue* value);
    HRESULT ReadListHeader(ULONG& itemKind, ULONG& count);

    HRESULT ReadTypedValue(IKVCFPropertyValue* value, ULONG kind);
    HRESULT ReadStringPayload(IKVCFStringValue* view);
    HRESULT ReadLongPayload(IKVCFLongValue* view);
    HRESULT ReadBooleanPayload(IKVCFBooleanValue* view);
    HRESULT ReadInt64Payload(IKVCFInt64Value* view);
    HRESULT ReadDoublePayload(IKVCFDoubleValue* view);
    template <class View>
    HRESULT ReadAs(IKVCFPropertyValue* value, HRESULT (CValueStreamReader::*readPayload)(View*));

    IKVCFPropertyValueFactory* const factory_;
    int listDepth_ = 0;
};

class CContainerStreamReader : PropertySetReader {
public:
    CContainerStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* factory)
        : PropertySetReader(stream), values_(stream, factory) {}

    HRESULT ReadContainer(IKVCFPropertyContainer* container);

private:
    struct Property {
        Bstr name;
        ComPtr<IKVCFPropertyValue> value;
    };

    /// Leaves the property empty once the container's count is used up.
    HRESULT NextProperty(Property& property);
    HRESULT ReadProperty(Property& property);

    CValueStreamReader values_;
    ULONG remaining_ = 0;
};

class CListStreamReader : PropertySetReader {
public:
    CListStreamReader(ISequentialStream* stream, IKVCFPropertyValueFactory* valueFactory,
                      IKVCFMetaDataFactory* metaDataFactory)
        : PropertySetReader(stream), factory_(metaDataFactory), containers_(stream, valueFactory) {}

    HRESULT ReadList(IKVCFMetaData** metaData);

private:
    /// Item 0 is the main container, and each further one adds a stream.
    HRESULT ReadItem(IKVCFMetaData* metaData, long index);

    IKVCFMetaDataFactory* const factory_;
    CContainerStreamReader containers_;
};

HRESULT ReadStreamString(ISequentialStream* stream, BSTR* text);

/// The target gets all of the blob or nothing. A caller that keeps a metadata factory saves its creation by passing it.
HRESULT DeserializeContainerList(const CCoTaskMemBlob* blob, IKVCFMetaData* target,
                                 IKVCFMetaDataFactory* factory = nullptr);
HRESULT DeserializeContainer(const CCoTaskMemBlob* blob, IKVCFPropertyContainer* container);

}  // namespace kvds
