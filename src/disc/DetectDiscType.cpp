#include "disc/DetectDiscType.h"

#include "disc/Base/DiscPaths.h"
#include "disc/DiscProbe.h"
#include "disc/FolderFiles.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

bool HasAdvancedContent(CDiscProbe& probe) {
    return probe.FileExists("", "ADV_OBJ") && probe.FileExists("", "HVDVD_TS") &&
           probe.FileExists("ADV_OBJ", "DISCID.DAT") &&
           (probe.FileExists("ADV_OBJ", "VPLST???.XPL") || probe.FileExists("ADV_OBJ", "APLST???.XPL"));
}

/// The order decides for a disc with several layouts.
DiscKind ProbeLayouts(CDiscProbe& probe) {
    const bool videoCd = probe.FileExists("VCD", "INFO.VCD") && probe.FileExists("VCD", "ENTRIES.VCD");
    if (videoCd || (probe.FileExists("SVCD", "INFO.SVD") && probe.FileExists("SVCD", "ENTRIES.SVD"))) {
        if (!probe.FileExists("KARAOKE", "KARAOKE.*")) return DiscKind::VideoCd;
        return videoCd ? DiscKind::KaraokeVideoCd : DiscKind::KaraokeSuperVideoCd;
    }

    // The path may lead to the layout's folder itself.
    const auto has = [&](const char* folder, const char* name) {
        return probe.FileExists("", name) || probe.FileExists(folder, name);
    };
    if (has("AUDIO_TS", "AUDIO_PP.IFO")) return DiscKind::DvdAudio;
    if (has("VIDEO_TS", "VIDEO_TS.IFO")) {
        return has("VIDEO_RM", "VIDEO_RM.IFO") ? DiscKind::DvdVideoWithVideoRm : DiscKind::DvdVideo;
    }
    if (has("DVD_RTAV", "VR_MANGR.IFO")) return DiscKind::DvdRecording;
    if (has("BDAV", "info.bdav")) return DiscKind::BluRayRecording;
    if (has("BDMV", "index.bdmv")) return DiscKind::BluRayMovie;
    if (has("HVDVD_TS", "HV000I01.IFO") || HasAdvancedContent(probe)) return DiscKind::HdDvd;
    return DiscKind::None;
}

DiscKind KindOf(FormatSet formats) {
    using namespace DiscFormat;
    switch (formats) {
    case DvdVideo:
    case DvdVideoByTemporaryVmgi:
    case DvdVideoByPackHeader:
    case VideoRk: return DiscKind::DvdVideo;
    case DvdAudio: return DiscKind::DvdAudio;
    case VideoRm: return DiscKind::DvdVideoWithVideoRm;
    case DvdRecording: return DiscKind::DvdRecording;
    case BluRayRecording: return DiscKind::BluRayRecording;
    case BluRayMovie: return DiscKind::BluRayMovie;
    case HdDvd:
    case HdDvdAdvanced:
    case HdDvd | HdDvdAdvanced: return DiscKind::HdDvd;
    default: return DiscKind::None;
    }
}

bool IsOnUnlistableDisc(std::string_view path) {
    const std::string root(path.substr(0, std::size("D:\\") - 1));
    return GetDriveTypeA(root.c_str()) == DRIVE_CDROM && !FolderHas(root, "*.*");
}

}  // namespace

DiscKind DetectUnlistableDisc(std::string root, const std::string& componentFolder) {
    if (root.ends_with('\\')) root.pop_back();

    CCritSec lock;
    HRESULT result = E_FAIL;
    CDiscAccess disc(DiscMode::Drive, std::move(root), lock, result, JoinPath(componentFolder, "").c_str());
    if (FAILED(result)) return DiscKind::None;

    CDriveDiscProbe probe(disc);
    const DiscKind kind = ProbeLayouts(probe);
    return kind != DiscKind::None ? kind : KindOf(disc.DetectDiscType());
}

DiscKind DetectDiscTypeA(const char* path, const char* componentFolder) {
    if (!path || !componentFolder) return DiscKind::None;
    if (IsOnUnlistableDisc(path)) return DetectUnlistableDisc(path, componentFolder);

    CFolderDiscProbe probe(path);
    return ProbeLayouts(probe);
}

DiscKind DetectDiscType(const wchar_t* path, const wchar_t* componentFolder) {
    if (!path || !componentFolder) return DiscKind::None;
    return DetectDiscTypeA(ToNarrow(path, CP_ACP).c_str(), ToNarrow(componentFolder, CP_ACP).c_str());
}

}  // namespace kvds
