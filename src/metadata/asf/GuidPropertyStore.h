#pragma once

#include <cstdint>
#include <map>
#include <variant>

#include "metadata/text/TextBuffers.h"

namespace kvds {

/// Orders GUIDs by their bytes in memory, which is not the order of their texts.
bool IsGuidLess(const GUID& first, const GUID& second);

/// Typed values by GUID; a key holds one value of one type.
class IGuidPropertyStore {
public:
    virtual ~IGuidPropertyStore() = default;

    // These answer whether the key had a value before.
    virtual bool SetString(REFGUID key, const wchar_t* text) = 0;
    virtual bool SetGuid(REFGUID key, GUID value) = 0;
    virtual bool SetInt64(REFGUID key, std::int64_t value) = 0;
    virtual bool SetLong(REFGUID key, long value) = 0;

    /// A value of any type. E_FAIL for a missing key.
    virtual HRESULT GetAsText(REFGUID key, CWideStringSink* sink) const = 0;

    // These give E_FAIL for a value of another type too.
    virtual HRESULT GetGuid(REFGUID key, GUID* value) const = 0;
    virtual HRESULT GetInt64(REFGUID key, std::int64_t* value) const = 0;
    virtual HRESULT GetLong(REFGUID key, long* value) const = 0;
};

class CGuidPropertyStore final : public IGuidPropertyStore {
public:
    bool SetString(REFGUID key, const wchar_t* text) override;
    bool SetGuid(REFGUID key, GUID value) override { return Set(key, value); }
    bool SetInt64(REFGUID key, std::int64_t value) override { return Set(key, value); }
    bool SetLong(REFGUID key, long value) override { return Set(key, value); }

    HRESULT GetAsText(REFGUID key, CWideStringSink* sink) const override;
    HRESULT GetGuid(REFGUID key, GUID* value) const override;
    HRESULT GetInt64(REFGUID key, std::int64_t* value) const override;
    HRESULT GetLong(REFGUID key, long* value) const override;

private:
    using Value = std::variant<long, std::int64_t, GUID, CWideString>;

    bool Set(REFGUID key, Value value) { return !values_.insert_or_assign(key, std::move(value)).second; }

    template <class Type>
    HRESULT Get(REFGUID key, Type* value) const;

    std::map<GUID, Value, decltype(&IsGuidLess)> values_{IsGuidLess};
};

}  // namespace kvds
