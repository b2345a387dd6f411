#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/com/Mapi.h"

namespace kvds {

inline std::span<const BYTE> BytesOf(const SBinary& binary) {
    return {binary.lpb, binary.cb};
}

/// A copy of the id by which MAPI knows a store, folder or message.
class CMapiEntryId {
public:
    CMapiEntryId() = default;
    explicit CMapiEntryId(std::span<const BYTE> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    std::span<const BYTE> Bytes() const { return bytes_; }

    // The pair of arguments that MAPI takes. It knows no const, and changes nothing.
    ULONG Size() const { return static_cast<ULONG>(bytes_.size()); }
    ENTRYID* Get() const { return reinterpret_cast<ENTRYID*>(const_cast<BYTE*>(bytes_.data())); }

private:
    std::vector<BYTE> bytes_;
};

// In a folder, an item's child id is "-" and the Base64 of its entry id. A subfolder's is its name, with a leading "-"
// doubled to keep the two apart.

bool IsEntryIdName(std::wstring_view childId);

std::wstring EscapeDisplayName(const std::wstring& name);
std::wstring UnescapeDisplayName(std::wstring_view childId);

std::wstring EntryIdToName(std::span<const BYTE> entryId);
/// False when the child id is a subfolder's, or holds no byte.
bool NameToEntryId(std::wstring_view childId, CMapiEntryId& entryId);

/// The form that the Outlook object model takes.
std::wstring EntryIdToHex(std::span<const BYTE> entryId);

}  // namespace kvds
