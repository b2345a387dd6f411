/*
 * Looks up the library's own HRESULT codes in a table of message texts, row by row.
 */
#include "foundation/Errors.h"

#include <algorithm>
#include <utility>

#include "foundation/FirstFieldOf.h"

namespace kvds {
namespace {

// A code without a row here gets an empty text, so a new code in the header needs a row as well.
constexpr std::pair<HRESULT, const wchar_t*> Messages[] = {
    {KV_E_NOT_FOUND, L"KV: Element was not found."},
    {KV_E_ALREADY_EXISTS, L"KV: Specified element does already exist."},
    {KV_E_CANNOT_SEEK, L"KV: Cannot seek in stream!"},
    {KV_E_TIMED_OUT, L"KV: Operation timed out."},
    {KV_E_CONTAINER_EMPTY, L"KV: Container is empty, so no item can be fetched."},
    {KV_E_OUT_OF_RANGE, L"KV: The value is out of range."},
    {KV_E_CATASTROPHIC, L"KV: Catastraphic Failure - you better reboot your computer ;)"},
};

}  // namespace

std::wstring CErrorMessageMap::GetMessage(HRESULT code) {
    const auto row = std::ranges::find(Messages, code, FirstFieldOf);
    return row != std::end(Messages) ? row->second : L"";
}

}  // namespace kvds
