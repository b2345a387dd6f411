#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvds {

/// The position of the last backslash, else of the last slash, else npos.
std::size_t FindLastSeparator(std::string_view path);

/// The position of the first backslash, else of the first slash, else npos.
std::size_t FindFirstSeparator(std::string_view path);

/// `name` below `folder`, with exactly one backslash between them.
std::string AppendToPath(std::string_view folder, std::string_view name);

/// The same for the path of a folder: it ends in a backslash.
std::string JoinPath(std::string_view base, std::string_view tail);

/// The path up to its last separator, not counting one at its end.
std::optional<std::string> GetParentFolder(std::string_view path);

/// "D:" of "D:\VIDEO_TS"; empty for a path without a drive.
std::string_view DriveOf(std::string_view path);

/// `folder` on the drive of `path`, ending in a backslash.
std::string MakeFolderPath(std::string_view path, std::string_view folder);

}  // namespace kvds
