#include "disc/Base/DiscPaths.h"
#include "disc/DiscFormats.h"
#include "disc/FolderFiles.h"

namespace kvds {
namespace {

bool IsHdDvdRoot(const std::string& folder) {
    return FolderHas(folder, "HVDVD_TS") && FolderHas(folder, "ADV_OBJ");
}

bool HasAdvancedContent(const std::string& folder) {
    const std::optional<std::string> root = IsHdDvdRoot(folder) ? folder : GetParentFolder(folder);
    if (!root || !IsHdDvdRoot(*root)) return false;

    const std::string advanced = JoinPath(*root, "ADV_OBJ");
    return FolderHas(advanced, "DISCID.DAT") &&
           (FolderHas(advanced, "VPLST???.XPL") || FolderHas(advanced, "APLST???.XPL"));
}

}  // namespace

FormatSet DetectFolderFormats(const std::string& folder) {
    FormatSet formats = 0;
    if (FolderHas(folder, "AUDIO_TS.IFO")) formats |= DiscFormat::DvdAudio;
    if (FolderHas(folder, "VIDEO_TS.IFO")) formats |= DiscFormat::DvdVideo;
    if (formats != 0) return formats;

    if (FolderHas(folder, "INDEX.BDMV") && FolderHas(folder, "MOVIEOBJECT.BDMV")) return DiscFormat::BluRayMovie;
    if (FolderHas(folder, "HV000I01.IFO")) {
        formats = DiscFormat::HdDvd;
    } else if (FolderHas(folder, "INFO.BDAV")) {
        return DiscFormat::BluRayRecording;
    }
    return HasAdvancedContent(folder) ? formats | DiscFormat::HdDvdAdvanced : formats;
}

}  // namespace kvds
