#include "disc/Base/DiscPaths.h"

namespace kvds {
namespace {

std::string WithBackslash(std::string path) {
    if (!path.ends_with('\\')) path += '\\';
    return path;
}

}  // namespace

std::size_t FindLastSeparator(std::string_view path) {
    const std::size_t backslash = path.rfind('\\');
    return backslash != std::string_view::npos ? backslash : path.rfind('/');
}

std::size_t FindFirstSeparator(std::string_view path) {
    const std::size_t backslash = path.find('\\');
    return backslash != std::string_view::npos ? backslash : path.find('/');
}

std::string AppendToPath(std::string_view folder, std::string_view name) {
    while (name.starts_with('\\')) name.remove_prefix(1);
    return WithBackslash(std::string(folder)).append(name);
}

std::string JoinPath(std::string_view base, std::string_view tail) {
    return WithBackslash(AppendToPath(base, tail));
}

std::optional<std::string> GetParentFolder(std::string_view path) {
    if (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);
    const std::size_t separator = FindLastSeparator(path);
    if (separator == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, separator));
}

std::string_view DriveOf(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string_view();
}

std::string MakeFolderPath(std::string_view path, std::string_view folder) {
    return WithBackslash(std::string(DriveOf(path)).append(folder));
}

}  // namespace kvds
