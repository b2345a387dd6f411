#pragma once

#include <string>

namespace kvds {

enum class DiscKind {
    None = 0,
    KaraokeVideoCd = 1,
    KaraokeSuperVideoCd = 2,
    VideoCd = 3,       ///< Super Video CDs too.
    SuperVideoCd = 4,  ///< Never detected.
    DvdVideo = 5,
    DvdAudio = 6,
    DvdVideoWithVideoRm = 7,
    DvdRecording = 8,
    BluRayRecording = 9,
    BluRayMovie = 10,
    HdDvd = 11,
};

/// The layout that lies at a drive's root or in a folder on disk. An optical drive that Windows cannot list is read
/// through the disc-manager library in `componentFolder`. None when an argument is null. Safe on any thread.
DiscKind DetectDiscType(const wchar_t* path, const wchar_t* componentFolder);
DiscKind DetectDiscTypeA(const char* path, const char* componentFolder);

/// What the two above do with an optical drive that Windows cannot list.
DiscKind DetectUnlistableDisc(std::string root, const std::string& componentFolder);

}  // namespace kvds
