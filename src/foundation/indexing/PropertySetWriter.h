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

/// Writes values to a stream, which must outlive it.
class CValueStreamWriter {
public:
    explicit CValueStreamWriter(ISequentialStream* stream) : stream_(stream) {}

    HRESULT WriteValue(IKVCFPropertyValue* value);

private:
    HRESULT WriteTypeCode(KVCFValueKind kind);
    HRESULT WriteValueBody(IKVCFPropertyValue* value);
    HRESULT WriteListValue(IKVCFPropertyValue* value, IKVCFPropertyType* type);
    HRESULT WriteStructuredValue(IKVCFPropertyValue* value, IKVCFPropertyType* type);
    HRESULT WriteTypedValue(IKVCFPropertyValue* value, KVCFValueKind kind);

    ISequentialStream* const stream_;
};

class CContainerStreamWriter {
public:
    explicit CContainerStreamWriter(ISequentialStream* stream) : stream_(stream), values_(stream) {}

    HRESULT WriteContainer(IKVCFPropertyContainer* container);

private:
    HRESULT WriteProperty(IKVCFPropertyContainer* container, BSTR name);

    ISequentialStream* const stream_;
    CValueStreamWriter values_;
};

class CListStreamWriter {
public:
    explicit CListStreamWriter(ISequentialStream* stream) : stream_(stream), containers_(stream) {}

    HRESULT WriteList(IKVCFMetaData* metaData);

private:
    ISequentialStream* const stream_;
    CContainerStreamWriter containers_;
};

HRESULT WriteStreamString(ISequentialStream* stream, const wchar_t* text);

HRESULT SerializeContainerList(IKVCFMetaData* metaData, CCoTaskMemBlob* blob);

}  // namespace kvds
