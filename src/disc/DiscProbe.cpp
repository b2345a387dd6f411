#include "disc/DiscProbe.h"

#include "disc/Base/DiscPaths.h"
#include "disc/FolderFiles.h"

namespace kvds {

bool CFolderDiscProbe::FileExists(std::string_view folder, std::string_view name) {
    return FolderHas(JoinPath(root_, folder), name);
}

bool CDriveDiscProbe::FileExists(std::string_view folder, std::string_view name) {
    if (name.ends_with('*')) name.remove_suffix(1);
    return disc_.FindFileInFolder(folder, name).has_value();
}

}  // namespace kvds
