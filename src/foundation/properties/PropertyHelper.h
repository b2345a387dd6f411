#pragma once

#include <string>
#include <vector>

#include "foundation/properties/PropertyValue.h"

namespace kvds {

/// Typed access by name to one property container, which may be NULL.
///
/// A value that is missing or of another type reads as empty, 0 or false. A setter that returns false has left the
/// container as it was.
class CPropertyHelper {
public:
    explicit CPropertyHelper(IKVCFPropertyContainer* container = nullptr) { Attach(container); }

    void Attach(IKVCFPropertyContainer* container);
    /// Attaches to the main container of metadata, or to that of a playlist or of an item.
    template <class Owner>
    HRESULT AttachToProperties(Owner* owner) {
        if (!owner) return E_POINTER;
        ComPtr<IKVCFPropertyContainer> container;
        RETURN_IF_FAILED(owner->GetProperties(&container));
        Attach(container.Get());
        return container ? S_OK : E_POINTER;
    }

    IKVCFPropertyContainer* GetContainer() const { return container_.Get(); }
    const CPropertyValueFactory& GetFactory() const { return factory_; }

    ComPtr<IKVCFPropertyValue> GetValue(const wchar_t* name) const;
    bool Has(const wchar_t* name) const { return GetValue(name).Get() != nullptr; }
    /// Refuses NULL; that is what Remove is for.
    bool SetValue(const wchar_t* name, IKVCFPropertyValue* value) const;

    HRESULT GetNames(std::vector<std::wstring>& names) const;
    HRESULT Remove(const wchar_t* name) const;
    HRESULT RemoveAll() const;

    std::wstring GetString(const wchar_t* name) const { return Read(name).GetString(); }
    long GetLong(const wchar_t* name) const { return Read(name).GetLong(); }
    bool GetBoolean(const wchar_t* name) const { return Read(name).GetBoolean(); }
    double GetDouble(const wchar_t* name) const { return Read(name).GetDouble(); }
    std::int64_t GetInt64(const wchar_t* name) const { return Read(name).GetInt64(); }
    FILETIME GetDateTime(const wchar_t* name) const { return Read(name).GetDateTime(); }
    Dimension GetDimension(const wchar_t* name) const { return Read(name).GetDimension(); }

    /// The value as a writer takes it for a key of the type: converted when it has another type, as
    /// CPropertyValue::ConvertToString and the others convert it. S_FALSE, and empty or 0, when there is none.
    HRESULT ConvertString(const wchar_t* name, std::wstring& text) const;
    HRESULT ConvertLong(const wchar_t* name, long& number) const;
    HRESULT ConvertDateTime(const wchar_t* name, FILETIME& time) const;

    bool SetString(const wchar_t* name, const wchar_t* text) const { return Write(name, factory_.CreateString(text)); }
    bool SetString(const wchar_t* name, const std::wstring& text) const { return SetString(name, text.c_str()); }
    bool SetLong(const wchar_t* name, long number) const { return Write(name, factory_.CreateLong(number)); }
    bool SetBoolean(const wchar_t* name, bool truth) const { return Write(name, factory_.CreateBoolean(truth)); }
    bool SetDouble(const wchar_t* name, double number) const { return Write(name, factory_.CreateDouble(number)); }
    bool SetInt64(const wchar_t* name, std::int64_t number) const { return Write(name, factory_.CreateInt64(number)); }
    bool SetDateTime(const wchar_t* name, FILETIME time) const { return Write(name, factory_.CreateDateTime(time)); }
    bool SetDimension(const wchar_t* name, Dimension size) const { return Write(name, factory_.CreateDimension(size)); }

private:
    CPropertyValue Read(const wchar_t* name) const { return CPropertyValue(GetValue(name)); }
    bool Write(const wchar_t* name, const ComPtr<IKVCFPropertyValue>& value) const {
        return SetValue(name, value.Get());
    }

    ComPtr<IKVCFPropertyContainer> container_;
    CPropertyValueFactory factory_;
};

}  // namespace kvds
