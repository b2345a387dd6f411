#pragma once

#include <KVCommonFramework.h>

#include "foundation/com/TaskMemory.h"

// The form in which metadata travels to the indexing service and is stored there. Numbers are little-endian, counts
// and kinds 32 bits wide.
//
//     metadata   count, then the main container and that of each stream
//     container  count, then for each property its name (a string), its kind and its body
//     string     byte count with the NUL, then UTF-8 and the NUL; a NULL string is the count 0xFFFFFFFF alone
//     body       Long: 4 bytes. Boolean: 1. Int64 and Double: 8. String: a string.
//                List: the items' kind, their count, their bodies.
//                Compound: the type's name, then the bodies of its fields in the type's order.
namespace kvds {

inline constexpr ULONG NullStringCount = 0xFFFFFFFF;
inline constexpr ULONG MaxStringBytes = 0x80000;

/// What the writers of all three levels share. The stream must outlive them.
class PropertySetWriter {
public:
    explicit PropertySetWriter(ISequentialStream* stream) : stream_(stream) {}

protected:
    HRESULT WriteCount(long count);

    ISequentialStream* const stream_;
};

class CValueStreamWriter : public PropertySetWriter {
public:
    using PropertySetWriter::PropertySetWriter;

    HRESULT WriteValue(IKVCFPropertyValue* value);

private:
    HRESULT WriteTypeCode(KVCFValueKind kind);
    HRESULT WriteValueBody(IKVCFPropertyValue* value);

    HRESULT WriteListValue(IKVCFPropertyValue* value, IKVCFPropertyType* type);
    HRESULT WriteListHeader(IKVCFPropertyType* type, long count);

    HRESULT WriteStructuredValue(IKVCFPropertyValue* value, IKVCFPropertyType* type);
    HRESULT WriteStructTypeName(IKVCFPropertyType* type);
    HRESULT WriteFieldValue(IKVCFCompoundValue* compound, IKVCFFieldDescriptor* descriptor);

    HRESULT WriteTypedValue(IKVCFPropertyValue* value, KVCFValueKind kind);
    HRESULT WriteStringPayload(IKVCFStringValue* view);
    HRESULT WriteLongPayload(IKVCFLongValue* view);
    HRESULT WriteBooleanPayload(IKVCFBooleanValue* view);
    template <class View, class Number>
    HRESULT Write8BytePayload(View* view);
    template <class View>
    HRESULT WriteAs(IKVCFPropertyValue* value, HRESULT (CValueStreamWriter::*writePayload)(View*));
};

class CContainerStreamWriter : public PropertySetWriter {
public:
    using PropertySetWriter::PropertySetWriter;

    HRESULT WriteContainer(IKVCFPropertyContainer* container);

private:
    HRESULT WriteProperty(IKVCFPropertyContainer* container, BSTR name);

    CValueStreamWriter values_{stream_};
};

class CListStreamWriter : public PropertySetWriter {
public:
    using PropertySetWriter::PropertySetWriter;

    HRESULT WriteList(IKVCFMetaData* metaData);

private:
    /// Item 0 is the main container, and the streams' follow.
    HRESULT WriteItem(IKVCFMetaData* metaData, long index);

    CContainerStreamWriter containers_{stream_};
};

HRESULT WriteStreamString(ISequentialStream* stream, const wchar_t* text);

HRESULT SerializeContainerList(IKVCFMetaData* metaData, CCoTaskMemBlob* blob);

}  // namespace kvds
