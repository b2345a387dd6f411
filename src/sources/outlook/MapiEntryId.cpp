#include "sources/outlook/MapiEntryId.h"

#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr wchar_t Marker = L'-';

constexpr std::wstring_view Base64Digits = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int BitsPerDigit = 6;
constexpr int BitsPerByte = 8;
/// What fills a line of 76 digits.
constexpr std::size_t BytesPerLine = 57;

}  // namespace

bool IsEntryIdName(std::wstring_view childId) {
    return childId.starts_with(Marker) && !childId.substr(1).starts_with(Marker);
}

std::wstring EscapeDisplayName(const std::wstring& name) {
    return name.starts_with(Marker) ? Marker + name : name;
}

std::wstring UnescapeDisplayName(std::wstring_view childId) {
    return std::wstring(childId.substr(childId.starts_with(Marker) ? 1 : 0));
}

std::wstring EntryIdToName(std::span<const BYTE> entryId) {
    std::wstring name(1, Marker);
    unsigned bits = 0;
    int bitCount = 0;
    const auto appendDigit = [&](unsigned value) { name += Base64Digits[value % Base64Digits.size()]; };

    for (std::size_t done = 0; const BYTE byte : entryId) {
        bits = bits << BitsPerByte | byte;
        for (bitCount += BitsPerByte; bitCount >= BitsPerDigit;) appendDigit(bits >> (bitCount -= BitsPerDigit));
        if (++done % BytesPerLine == 0) name += L"\r\n";
    }
    if (bitCount > 0) appendDigit(bits << (BitsPerDigit - bitCount));
    return name;
}

bool NameToEntryId(std::wstring_view childId, CMapiEntryId& entryId) {
    if (!IsEntryIdName(childId)) return false;

    std::vector<BYTE> bytes;
    unsigned bits = 0;
    int bitCount = 0;
    for (const wchar_t digit : childId) {
        const std::size_t value = Base64Digits.find(digit);
        if (value == std::wstring_view::npos) continue;
        bits = bits << BitsPerDigit | static_cast<unsigned>(value);
        bitCount += BitsPerDigit;
        if (bitCount >= BitsPerByte) bytes.push_back(static_cast<BYTE>(bits >> (bitCount -= BitsPerByte)));
    }
    entryId = CMapiEntryId(bytes);
    // MAPI would take an empty id for the store's root folder.
    return !bytes.empty();
}

std::wstring EntryIdToHex(std::span<const BYTE> entryId) {
    std::wstring text;
    for (const BYTE byte : entryId) text += Format(L"%02x", byte);
    return text;
}

}  // namespace kvds
