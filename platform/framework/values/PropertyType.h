#pragma once

#include <span>
#include <string_view>

#include "foundation/com/Com.h"

namespace kvds::framework {

struct TypeInfo;

struct FieldInfo {
    std::wstring_view name;
    const TypeInfo& type;
};

/// Describes one type of value. All of them are constants.
struct TypeInfo {
    std::wstring_view name;
    KVCFValueKind kind;
    std::span<const FieldInfo> fields = {};
    const TypeInfo* elementType = nullptr;
};

/// NULL when no value can be created by that name.
const TypeInfo* FindType(std::wstring_view name);

/// Whether the value, which may be another maker's, says that it has the type.
bool HasType(IKVCFPropertyValue* value, const TypeInfo& type);

class CPropertyType final : public ComObject<IKVCFPropertyType, IKVCFFreeThreaded> {
public:
    explicit CPropertyType(const TypeInfo& type) : type_(type) {}

    STDMETHODIMP GetName(BSTR* name) override { return CopyToBstr(name, type_.name); }
    STDMETHODIMP GetKind(KVCFValueKind* kind) override { return SetOut(kind, type_.kind); }
    STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
    STDMETHODIMP GetElementType(IKVCFPropertyType** type) override;
    STDMETHODIMP GetFieldCount(long* count) override { return SetOut(count, static_cast<long>(type_.fields.size())); }
    STDMETHODIMP GetField(long index, IKVCFFieldDescriptor** field) override;

private:
    const TypeInfo& type_;
};

}  // namespace kvds::framework
