#include "foundation/indexing/PropertySetWriter.h"

#include "foundation/com/Bstr.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr std::size_t TypicalSize = 1024;

HRESULT WriteNumber(ISequentialStream* stream, auto number) {
    return WriteStreamFully(stream, &number, sizeof number);
}

HRESULT GetTypeAndKind(IKVCFPropertyValue* value, ComPtr<IKVCFPropertyType>& type, KVCFValueKind& kind) {
    if (!value) return E_POINTER;
    RETURN_IF_FAILED(value->GetType(&type));
    return type->GetKind(&kind);
}

}  // namespace

HRESULT PropertySetWriter::WriteCount(long count) {
    return WriteNumber(stream_, count);
}

HRESULT CValueStreamWriter::WriteValue(IKVCFPropertyValue* value) {
    ComPtr<IKVCFPropertyType> type;
    KVCFValueKind kind{};
    RETURN_IF_FAILED(GetTypeAndKind(value, type, kind));
    RETURN_IF_FAILED(WriteTypeCode(kind));
    return WriteValueBody(value);
}

HRESULT CValueStreamWriter::WriteTypeCode(KVCFValueKind kind) {
    return WriteNumber(stream_, static_cast<ULONG>(kind));
}

HRESULT CValueStreamWriter::WriteValueBody(IKVCFPropertyValue* value) {
    ComPtr<IKVCFPropertyType> type;
    KVCFValueKind kind{};
    RETURN_IF_FAILED(GetTypeAndKind(value, type, kind));
    if (kind == ValueKindList) return WriteListValue(value, type.Get());
    if (kind == ValueKindCompound) return WriteStructuredValue(value, type.Get());
    return WriteTypedValue(value, kind);
}

HRESULT CValueStreamWriter::WriteListValue(IKVCFPropertyValue* value, IKVCFPropertyType* type) {
    const auto list = TryQuery<IKVCFListValue>(value);
    if (!list) return E_INVALIDARG;
    long count = 0;
    RETURN_IF_FAILED(list->GetCount(&count));
    RETURN_IF_FAILED(WriteListHeader(type, count));
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVCFPropertyValue> item;
        RETURN_IF_FAILED(list->GetAt(i, &item));
        RETURN_IF_FAILED(WriteValueBody(item.Get()));
    }
    return S_OK;
}

HRESULT CValueStreamWriter::WriteListHeader(IKVCFPropertyType* type, long count) {
    ComPtr<IKVCFPropertyType> itemType;
    KVCFValueKind itemKind{};
    RETURN_IF_FAILED(type->GetElementType(&itemType));
    RETURN_IF_FAILED(itemType->GetKind(&itemKind));
    RETURN_IF_FAILED(WriteTypeCode(itemKind));
    return WriteCount(count);
}

HRESULT CValueStreamWriter::WriteStructuredValue(IKVCFPropertyValue* value, IKVCFPropertyType* type) {
    const auto compound = TryQuery<IKVCFCompoundValue>(value);
    if (!compound) return E_INVALIDARG;
    long count = 0;
    RETURN_IF_FAILED(WriteStructTypeName(type));
    RETURN_IF_FAILED(type->GetFieldCount(&count));
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVCFFieldDescriptor> descriptor;
        RETURN_IF_FAILED(type->GetField(i, &descriptor));
        RETURN_IF_FAILED(WriteFieldValue(compound.Get(), descriptor.Get()));
    }
    return S_OK;
}

HRESULT CValueStreamWriter::WriteStructTypeName(IKVCFPropertyType* type) {
    Bstr name;
    RETURN_IF_FAILED(type->GetName(name.Put()));
    return WriteStreamString(stream_, name.Get());
}

HRESULT CValueStreamWriter::WriteFieldValue(IKVCFCompoundValue* compound, IKVCFFieldDescriptor* descriptor) {
    Bstr name;
    ComPtr<IKVCFPropertyValue> field;
    RETURN_IF_FAILED(descriptor->GetName(name.Put()));
    RETURN_IF_FAILED(compound->GetField(name.Get(), &field));
    return WriteValueBody(field.Get());
}

HRESULT CValueStreamWriter::WriteTypedValue(IKVCFPropertyValue* value, KVCFValueKind kind) {
    switch (kind) {
    case ValueKindString: return WriteAs(value, &CValueStreamWriter::WriteStringPayload);
    case ValueKindLong: return WriteAs(value, &CValueStreamWriter::WriteLongPayload);
    case ValueKindBoolean: return WriteAs(value, &CValueStreamWriter::WriteBooleanPayload);
    case ValueKindInt64: return WriteAs(value, &CValueStreamWriter::Write8BytePayload<IKVCFInt64Value, LONGLONG>);
    case ValueKindDouble: return WriteAs(value, &CValueStreamWriter::Write8BytePayload<IKVCFDoubleValue, double>);
    default: return E_INVALIDARG;
    }
}

template <class View>
HRESULT CValueStreamWriter::WriteAs(IKVCFPropertyValue* value, HRESULT (CValueStreamWriter::*writePayload)(View*)) {
    const auto view = TryQuery<View>(value);
    return view ? (this->*writePayload)(view.Get()) : E_INVALIDARG;
}

HRESULT CValueStreamWriter::WriteStringPayload(IKVCFStringValue* view) {
    Bstr text;
    RETURN_IF_FAILED(view->Get(text.Put()));
    return WriteStreamString(stream_, text.Get());
}

HRESULT CValueStreamWriter::WriteLongPayload(IKVCFLongValue* view) {
    long number = 0;
    RETURN_IF_FAILED(view->Get(&number));
    return WriteNumber(stream_, number);
}

HRESULT CValueStreamWriter::WriteBooleanPayload(IKVCFBooleanValue* view) {
    VARIANT_BOOL truth = VARIANT_FALSE;
    RETURN_IF_FAILED(view->Get(&truth));
    return WriteNumber(stream_, BYTE{truth != VARIANT_FALSE});
}

template <class View, class Number>
HRESULT CValueStreamWriter::Write8BytePayload(View* view) {
    Number number{};
    RETURN_IF_FAILED(view->Get(&number));
    return WriteNumber(stream_, number);
}

HRESULT CContainerStreamWriter::WriteContainer(IKVCFPropertyContainer* container) {
    if (!container) return E_POINTER;
    ComPtr<IKVCFStringList> names;
    RETURN_IF_FAILED(container->GetNames(&names));
    long count = 0;
    RETURN_IF_FAILED(names->GetCount(&count));

    RETURN_IF_FAILED(WriteCount(count));
    for (long i = 0; i < count; ++i) {
        Bstr name;
        RETURN_IF_FAILED(names->GetAt(i, name.Put()));
        RETURN_IF_FAILED(WriteProperty(container, name.Get()));
    }
    return S_OK;
}

HRESULT CContainerStreamWriter::WriteProperty(IKVCFPropertyContainer* container, BSTR name) {
    ComPtr<IKVCFPropertyValue> value;
    const auto storable = TryQuery<IKVCFStorableValues>(container);
    RETURN_IF_FAILED(storable ? storable->GetValue(name, &value) : container->GetValue(name, &value));
    RETURN_IF_FAILED(WriteStreamString(stream_, name));
    return values_.WriteValue(value.Get());
}

HRESULT CListStreamWriter::WriteList(IKVCFMetaData* metaData) {
    if (!metaData) return E_POINTER;
    long streamCount = 0;
    RETURN_IF_FAILED(metaData->GetStreamCount(&streamCount));
    RETURN_IF_FAILED(WriteCount(streamCount + 1));
    for (long i = 0; i <= streamCount; ++i) RETURN_IF_FAILED(WriteItem(metaData, i));
    return S_OK;
}

HRESULT CListStreamWriter::WriteItem(IKVCFMetaData* metaData, long index) {
    ComPtr<IKVCFPropertyContainer> container;
    RETURN_IF_FAILED(index == 0 ? metaData->GetProperties(&container)
                                : metaData->GetStreamProperties(index - 1, &container));
    return containers_.WriteContainer(container.Get());
}

HRESULT WriteStreamString(ISequentialStream* stream, const wchar_t* text) {
    if (!text) return WriteNumber(stream, NullStringCount);
    const std::string bytes = ToUtf8(text);
    // Storing what no reader accepts would cost the object all its stored values.
    if (bytes.size() >= MaxStringBytes) return E_FAIL;
    const auto count = static_cast<ULONG>(bytes.size() + 1);
    RETURN_IF_FAILED(WriteNumber(stream, count));
    return WriteStreamFully(stream, bytes.c_str(), count);
}

HRESULT SerializeContainerList(IKVCFMetaData* metaData, CCoTaskMemBlob* blob) try {
    if (!blob) return E_POINTER;
    const auto stream = Make<CMemoryStream>(TypicalSize);
    RETURN_IF_FAILED(CListStreamWriter(stream.Get()).WriteList(metaData));
    return stream->CopyToBlob(blob);
}
CATCH_RETURN()

}  // namespace kvds
