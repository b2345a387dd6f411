/*
 * Finds, creates and fills tag items. Names match without regard to ASCII case and count only up
 * to 31 characters.
 */
#include "mp4/TagItems.h"

namespace kvds::mp4 {
namespace {

constexpr std::size_t MaxNameLength = 31;

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

TagItems::iterator FindItem(TagItems& items, std::string_view name) {
    // The name sought is cut like the stored ones, so a longer name still finds its item.
    return std::ranges::find_if(items, [stored = name.substr(0, MaxNameLength)](const MP4TagItem& item) {
        return std::ranges::equal(item.name, stored, {}, AsciiLower, AsciiLower);
    });
}

MP4TagItem& FindOrAddItem(TagItems& items, std::string_view name, std::uint32_t kind, std::uint32_t flags) {
    if (const auto found = FindItem(items, name); found != items.end()) return *found;
    return items.emplace_back(MP4TagItem{std::string(name.substr(0, MaxNameLength)), kind, flags, {}});
}

void AddValue(MP4TagItem& item, Bytes value) {
    if (value.empty()) return;
    // Overwrites the last byte, so callers must pass text with a byte to spare.
    if (!(item.kind & MP4TagRaw)) value.back() = 0;
    item.values.push_back(std::move(value));
}

}  // namespace kvds::mp4
