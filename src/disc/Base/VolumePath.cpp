/*
 * Cuts a search path into components and builds the records of directory entries, both under the
 * same limit on path length.
 */
#include "disc/Base/VolumePath.h"

#include "disc/Base/DamagedDisc.h"
#include "disc/Base/DiscPaths.h"
#include "disc/Base/Host.h"
#include "disc/Base/Sector.h"

namespace kvds {

// One leading separator is dropped, so "\VIDEO_TS/video_ts.ifo" gives "VIDEO_TS" and
// "VIDEO_TS.IFO".
std::vector<std::string> SplitVolumePath(std::string_view path) {
    if (path.size() > MaxVolumePathLength) return {};
    if (path.starts_with('\\') || path.starts_with('/')) path.remove_prefix(1);

    std::vector<std::string> components;
    for (;;) {
        const std::size_t separator = FindFirstSeparator(path);
        // Catches a doubled separator, and one at the end, which leaves an empty rest: "A/" gives
        // no components at all.
        if (path.empty() || separator == 0) return {};

        components.push_back(ToUpperAnsi(path.substr(0, separator)));
        if (separator == std::string_view::npos) return components;
        path.remove_prefix(separator + 1);
    }
}

// The end sector is inclusive: 4096 bytes from sector 100 on take sectors 100 and 101.
DirectoryRecord ChildRecord(const DirectoryRecord& parent, std::string_view name, std::uint32_t start,
                            std::uint32_t bytes, std::uint8_t flags) {
    RequireIntact(parent.name.size() + 1 + name.size() <= MaxVolumePathLength);
    return {.name = parent.name + '\\' + std::string(name),
            .start = start,
            .end = start + static_cast<std::uint32_t>(SectorsFor(bytes)) - 1,
            .level = parent.level + 1,
            .flags = flags};
}

}  // namespace kvds
