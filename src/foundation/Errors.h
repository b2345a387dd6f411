#pragma once

#include <KVCFBase.h>

#include <string>

namespace kvds {

inline constexpr HRESULT KV_E_NOT_FOUND = _HRESULT_TYPEDEF_(0x80040001);
inline constexpr HRESULT KV_E_ALREADY_EXISTS = _HRESULT_TYPEDEF_(0x80040002);
inline constexpr HRESULT KV_E_CANNOT_SEEK = _HRESULT_TYPEDEF_(0x80040003);
inline constexpr HRESULT KV_E_TIMED_OUT = _HRESULT_TYPEDEF_(0x80040004);
inline constexpr HRESULT KV_E_CONTAINER_EMPTY = _HRESULT_TYPEDEF_(0x80040005);
inline constexpr HRESULT KV_E_OUT_OF_RANGE = _HRESULT_TYPEDEF_(0x80040006);
inline constexpr HRESULT KV_E_CATASTROPHIC = _HRESULT_TYPEDEF_(0x8004FFFF);

/// The texts of the library's own codes.
class CErrorMessageMap {
public:
    /// Empty for any other code.
    static std::wstring GetMessage(HRESULT code);
};

}  // namespace kvds
