#include "metadata/documents/PropVariantText.h"

#include <optional>

#include "foundation/FileTime.h"
#include "foundation/com/Bstr.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

std::wstring TimeToText(FILETIME time) {
    return std::to_wstring(static_cast<LONGLONG>(ToTicks(time)));
}

std::wstring DateToText(DATE date) {
    SYSTEMTIME calendar;
    FILETIME time;
    return VariantTimeToSystemTime(date, &calendar) && SystemTimeToFileTime(&calendar, &time) ? TimeToText(time) : L"";
}

std::optional<std::wstring> StringToText(const wchar_t* text) {
    return text ? std::optional<std::wstring>(text) : std::nullopt;
}

std::optional<std::wstring> ToText(const PROPVARIANT& value) {
    switch (value.vt) {
    case VT_BSTR: return StringToText(value.bstrVal);
    case VT_LPWSTR: return StringToText(value.pwszVal);
    case VT_LPSTR: return value.pszVal ? std::optional(ToWide(value.pszVal, CP_THREAD_ACP)) : std::nullopt;
    case VT_I1: return std::to_wstring(static_cast<signed char>(value.cVal));
    case VT_I2: return std::to_wstring(value.iVal);
    case VT_I4: return std::to_wstring(value.lVal);
    case VT_INT: return std::to_wstring(value.intVal);
    case VT_I8: return std::to_wstring(value.hVal.QuadPart);
    case VT_UI1: return std::to_wstring(value.bVal);
    case VT_UI2: return std::to_wstring(value.uiVal);
    case VT_UI4: return std::to_wstring(value.ulVal);
    case VT_UINT: return std::to_wstring(value.uintVal);
    case VT_UI8: return std::to_wstring(value.uhVal.QuadPart);
    case VT_R4: return Format(L"%g", static_cast<double>(value.fltVal));
    case VT_R8: return Format(L"%g", value.dblVal);
    case VT_BOOL: return value.boolVal ? L"1" : L"0";
    case VT_DATE: return DateToText(value.date);
    case VT_FILETIME: return TimeToText(value.filetime);
    default: return std::nullopt;
    }
}

}  // namespace

HRESULT PropVariantToText(const PROPVARIANT& value, BSTR* text) try {
    RETURN_IF_FAILED(ClearOut(text));
    const auto converted = ToText(value);
    return converted ? CopyToBstr(text, *converted) : E_FAIL;
}
CATCH_RETURN()

}  // namespace kvds
