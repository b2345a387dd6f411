#include "disc/DiscProbe.h"

#include "disc/Base/DiscPaths.h"
#include "disc/FolderFiles.h"

namespace kvds {

bool CFolderDiscProbe::FileExists(std::string_view folder, std::string_view name) {
    return FolderHas(JoinPath(root_, folder), name);
}

bool CDriveDiscProbe::FileExists(std::string_view folder, std::string_view name) {
    if (!name.ends_with('*')) return disc_.FindFileInFolder(folder, name).has_value();

    // The listing knows whole names only; the file system finds a name by any part of it.
    name.remove_suffix(1);
    return disc_.FindFileByPath(JoinPath("", folder).append(name)).has_value();
}

}  // namespace kvds
