#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disc/Base/Listing.h"

// Names and paths as the ISO 9660 and UDF readers both treat them.

namespace kvds {

inline constexpr std::size_t MaxVolumePathLength = 255;

/// The upper-cased components of a path written with backslashes or slashes. None when the path is too long or one of
/// them is empty.
std::vector<std::string> SplitVolumePath(std::string_view path);

/// A component matches anywhere in a name: "VIDEO_TS.IFO" finds "VIDEO_TS.IFO;1" and "KARAOKE." any extension.
inline bool MatchesComponent(std::string_view name, std::string_view component) {
    return name.find(component) != std::string_view::npos;
}

constexpr bool IsAsciiLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// False for the entries that stand for a directory itself and its parent, among others.
constexpr bool IsListedName(std::string_view name) {
    return !name.empty() && IsAsciiLetterOrDigit(name.front());
}

/// The record of an entry of `parent` that takes `bytes` from `start` on. Throws DamagedDisc if its path is too long.
DirectoryRecord ChildRecord(const DirectoryRecord& parent, std::string_view name, std::uint32_t start,
                            std::uint32_t bytes, std::uint8_t flags);

}  // namespace kvds
