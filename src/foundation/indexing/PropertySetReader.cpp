#include "foundation/indexing/PropertySetReader.h"

#include <algorithm>

#include "foundation/com/ValueTypes.h"
#include "foundation/indexing/PropertySetWriter.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

/// The items of a list name their own type, so a damaged blob could nest lists until the stack runs out.
constexpr int MaxListDepth = 16;

HRESULT ReadNumber(ISequentialStream* stream, auto& number) {
    return ReadStreamFully(stream, &number, sizeof number);
}

template <class Number>
HRESULT ReadNumberInto(ISequentialStream* stream, auto* view) {
    Number number{};
    RETURN_IF_FAILED(ReadNumber(stream, number));
    return view->Set(number);
}

HRESULT GetKindOf(IKVCFPropertyType* type, ULONG& code) {
    KVCFValueKind kind{};
    RETURN_IF_FAILED(type->GetKind(&kind));
    code = kind;
    return S_OK;
}

}  // namespace

HRESULT PropertySetReader::ReadCount(ULONG& count) {
    return ReadNumber(stream_, count);
}

HRESULT CValueStreamReader::ReadNewValue(ComPtr<IKVCFPropertyValue>& value) {
    ULONG kind = 0;
    RETURN_IF_FAILED(ReadTypeCode(kind));
    return kind == ValueKindList ? E_FAIL : ReadNewBody(kind, value);
}

HRESULT CValueStreamReader::ReadTypeCode(ULONG& kind) {
    return ReadNumber(stream_, kind);
}

HRESULT CValueStreamReader::ReadNewBody(ULONG kind, ComPtr<IKVCFPropertyValue>& value) {
    if (kind == ValueKindCompound) return CreateStructuredValue(value);
    RETURN_IF_FAILED(CreateValueByTypeCode(kind, value));
    return ReadTypedValue(value.Get(), kind);
}

HRESULT CValueStreamReader::ReadValueInto(IKVCFPropertyValue* value, ULONG kind) {
    if (kind == ValueKindList) return ReadListValue(value);
    if (kind != ValueKindCompound) return ReadTypedValue(value, kind);
    Bstr typeName;
    RETURN_IF_FAILED(ReadStructTypeName(typeName));
    return ReadStructuredValue(value, typeName);
}

HRESULT CValueStreamReader::CreateValueByTypeCode(ULONG kind, ComPtr<IKVCFPropertyValue>& value) {
    switch (kind) {
    case ValueKindString: return factory_->CreateValue(ValueType::String, &value);
    case ValueKindLong: return factory_->CreateValue(ValueType::Long, &value);
    case ValueKindBoolean: return factory_->CreateValue(ValueType::Boolean, &value);
    case ValueKindInt64: return factory_->CreateValue(ValueType::Int64, &value);
    case ValueKindDouble: return factory_->CreateValue(ValueType::Double, &value);
    default: return E_INVALIDARG;
    }
}

HRESULT CValueStreamReader::CreateStructuredValue(ComPtr<IKVCFPropertyValue>& value) {
    Bstr typeName;
    RETURN_IF_FAILED(ReadStructTypeName(typeName));
    RETURN_IF_FAILED(factory_->CreateValue(typeName.Get(), &value));
    return ReadStructuredValue(value.Get(), typeName);
}

HRESULT CValueStreamReader::ReadStructTypeName(Bstr& typeName) {
    return ReadStreamString(stream_, typeName.Put());
}

HRESULT CValueStreamReader::ReadStructuredValue(IKVCFPropertyValue* value, const Bstr& storedTypeName) {
    const auto compound = TryQuery<IKVCFCompoundValue>(value);
    if (!compound) return E_INVALIDARG;
    ComPtr<IKVCFPropertyType> type;
    RETURN_IF_FAILED(value->GetType(&type));
    Bstr name;
    RETURN_IF_FAILED(type->GetName(name.Put()));
    if (name.View() != storedTypeName.View()) return E_INVALIDARG;

    long count = 0;
    RETURN_IF_FAILED(type->GetFieldCount(&count));
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVCFFieldDescriptor> descriptor;
        RETURN_IF_FAILED(type->GetField(i, &descriptor));
        RETURN_IF_FAILED(descriptor->GetName(name.Put()));
        ComPtr<IKVCFPropertyType> fieldType;
        RETURN_IF_FAILED(descriptor->GetType(&fieldType));
        ULONG kind = 0;
        RETURN_IF_FAILED(GetKindOf(fieldType.Get(), kind));
        ComPtr<IKVCFPropertyValue> field;
        RETURN_IF_FAILED(compound->GetField(name.Get(), &field));
        RETURN_IF_FAILED(ReadValueInto(field.Get(), kind));
    }
    return S_OK;
}

HRESULT CValueStreamReader::ReadListValue(IKVCFPropertyValue* value) {
    const auto list = TryQuery<IKVCFListValue>(value);
    if (!list) return E_INVALIDARG;
    ComPtr<IKVCFPropertyType> type;
    RETURN_IF_FAILED(value->GetType(&type));
    ComPtr<IKVCFPropertyType> itemType;
    RETURN_IF_FAILED(type->GetElementType(&itemType));
    ULONG itemKind = 0;
    RETURN_IF_FAILED(GetKindOf(itemType.Get(), itemKind));

    ULONG storedKind = 0;
    ULONG count = 0;
    RETURN_IF_FAILED(ReadListHeader(storedKind, count));
    if (storedKind != itemKind || ++listDepth_ > MaxListDepth) return E_INVALIDARG;
    for (; count > 0; --count) {
        ComPtr<IKVCFPropertyValue> item;
        RETURN_IF_FAILED(ReadNewBody(itemKind, item));
        RETURN_IF_FAILED(list->Append(item.Get()));
    }
    --listDepth_;
    return S_OK;
}

HRESULT CValueStreamReader::ReadListHeader(ULONG& itemKind, ULONG& count) {
    RETURN_IF_FAILED(ReadTypeCode(itemKind));
    return ReadCount(count);
}

HRESULT CValueStreamReader::ReadTypedValue(IKVCFPropertyValue* value, ULONG kind) {
    switch (kind) {
    case ValueKindString: return ReadAs(value, &CValueStreamReader::ReadStringPayload);
    case ValueKindLong: return ReadAs(value, &CValueStreamReader::ReadLongPayload);
    case ValueKindBoolean: return ReadAs(value, &CValueStreamReader::ReadBooleanPayload);
    case ValueKindInt64: return ReadAs(value, &CValueStreamReader::ReadInt64Payload);
    case ValueKindDouble: return ReadAs(value, &CValueStreamReader::ReadDoublePayload);
    default: return E_INVALIDARG;
    }
}

template <class View>
HRESULT CValueStreamReader::ReadAs(IKVCFPropertyValue* value, HRESULT (CValueStreamReader::*readPayload)(View*)) {
    const auto view = TryQuery<View>(value);
    return view ? (this->*readPayload)(view.Get()) : E_INVALIDARG;
}

HRESULT CValueStreamReader::ReadStringPayload(IKVCFStringValue* view) {
    Bstr text;
    RETURN_IF_FAILED(ReadStreamString(stream_, text.Put()));
    return view->Set(text.Get());
}

HRESULT CValueStreamReader::ReadLongPayload(IKVCFLongValue* view) {
    return ReadNumberInto<long>(stream_, view);
}

HRESULT CValueStreamReader::ReadBooleanPayload(IKVCFBooleanValue* view) {
    BYTE truth = 0;
    RETURN_IF_FAILED(ReadNumber(stream_, truth));
    return view->Set(ToVariantBool(truth != 0));
}

HRESULT CValueStreamReader::ReadInt64Payload(IKVCFInt64Value* view) {
    return ReadNumberInto<LONGLONG>(stream_, view);
}

HRESULT CValueStreamReader::ReadDoublePayload(IKVCFDoubleValue* view) {
    return ReadNumberInto<double>(stream_, view);
}

HRESULT CContainerStreamReader::ReadContainer(IKVCFPropertyContainer* container) {
    if (!container) return E_POINTER;
    RETURN_IF_FAILED(ReadCount(remaining_));
    for (;;) {
        Property property;
        RETURN_IF_FAILED(NextProperty(property));
        if (property.name.IsEmpty()) return S_OK;
        RETURN_IF_FAILED(container->SetValue(property.name.Get(), property.value.Get()));
    }
}

HRESULT CContainerStreamReader::NextProperty(Property& property) {
    if (remaining_ == 0) return S_OK;
    --remaining_;
    return ReadProperty(property);
}

HRESULT CContainerStreamReader::ReadProperty(Property& property) {
    RETURN_IF_FAILED(ReadStreamString(stream_, property.name.Put()));
    return values_.ReadNewValue(property.value);
}

HRESULT CListStreamReader::ReadList(IKVCFMetaData** metaData) {
    RETURN_IF_FAILED(ClearOut(metaData));
    ComPtr<IKVCFMetaData> read;
    ULONG count = 0;
    RETURN_IF_FAILED(factory_->CreateMetaData(&read));
    RETURN_IF_FAILED(ReadCount(count));
    if (count < 1 || !std::in_range<long>(count)) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i) RETURN_IF_FAILED(ReadItem(read.Get(), static_cast<long>(i)));
    return SetOut(metaData, read);
}

HRESULT CListStreamReader::ReadItem(IKVCFMetaData* metaData, long index) {
    ComPtr<IKVCFPropertyContainer> container;
    if (index == 0) {
        RETURN_IF_FAILED(metaData->GetProperties(&container));
    } else {
        RETURN_IF_FAILED(metaData->AddStream(-1));
        RETURN_IF_FAILED(metaData->GetStreamProperties(index - 1, &container));
    }
    return containers_.ReadContainer(container.Get());
}

HRESULT ReadStreamString(ISequentialStream* stream, BSTR* text) {
    RETURN_IF_FAILED(ClearOut(text));
    ULONG count = 0;
    RETURN_IF_FAILED(ReadNumber(stream, count));
    if (count == NullStringCount) return S_OK;
    if (count > MaxStringBytes) return E_FAIL;

    // In pieces, so that a damaged count costs no more memory than the stream really holds.
    constexpr ULONG PieceSize = 0x1000;
    std::string bytes;
    while (bytes.size() < count) {
        const std::size_t done = bytes.size();
        bytes.resize(done + std::min<std::size_t>(count - done, PieceSize));
        RETURN_IF_FAILED(ReadStreamFully(stream, bytes.data() + done, static_cast<ULONG>(bytes.size() - done)));
    }
    if (count > 0) bytes.back() = '\0';
    return CopyToBstr(text, FromUtf8(bytes.c_str()));
}

HRESULT DeserializeContainerList(const CCoTaskMemBlob* blob, IKVCFMetaData* target, IKVCFMetaDataFactory* factory) try {
    if (!blob || !target) return E_POINTER;
    ComPtr<IKVCFMetaDataFactory> metaDataFactory(factory);
    if (!factory) RETURN_IF_FAILED(CreateInstance(CLSID_KVCFMetaDataFactory, IID_PPV_ARGS(&metaDataFactory)));
    ComPtr<IKVCFPropertyContainer> container;
    RETURN_IF_FAILED(target->GetProperties(&container));
    ComPtr<IKVCFPropertyValueFactory> valueFactory;
    RETURN_IF_FAILED(container->GetValueFactory(&valueFactory));

    const auto stream = Make<CMemoryStream>(blob->Bytes());
    ComPtr<IKVCFMetaData> read;
    RETURN_IF_FAILED(CListStreamReader(stream.Get(), valueFactory.Get(), metaDataFactory.Get()).ReadList(&read));
    return read->CopyTo(target);
}
CATCH_RETURN()

HRESULT DeserializeContainer(const CCoTaskMemBlob* blob, IKVCFPropertyContainer* container) try {
    if (!blob || !container) return E_POINTER;
    ComPtr<IKVCFPropertyValueFactory> valueFactory;
    RETURN_IF_FAILED(container->GetValueFactory(&valueFactory));
    const auto stream = Make<CMemoryStream>(blob->Bytes());
    return CContainerStreamReader(stream.Get(), valueFactory.Get()).ReadContainer(container);
}
CATCH_RETURN()

}  // namespace kvds
