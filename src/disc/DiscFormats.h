#pragma once

#include <cstdint>
#include <string>

namespace kvds {

class DriveReader;

/// The formats that a disc holds, as DiscFormat flags.
using FormatSet = std::uint32_t;

namespace DiscFormat {
inline constexpr FormatSet DvdVideo = 0x01;
inline constexpr FormatSet DvdAudio = 0x02;
inline constexpr FormatSet HdDvd = 0x04;
inline constexpr FormatSet BluRayMovie = 0x08;
inline constexpr FormatSet HdDvdAdvanced = 0x10;
inline constexpr FormatSet BluRayRecording = 0x20;
inline constexpr FormatSet VideoRm = 0x10000;
inline constexpr FormatSet DvdRecording = 0x20000;
inline constexpr FormatSet DvdVideoByTemporaryVmgi = 0x40000 | DvdVideo;
inline constexpr FormatSet DvdVideoByPackHeader = 0x80000 | DvdVideo;
inline constexpr FormatSet VideoRk = 0x100000;
inline constexpr FormatSet Unreadable = 0x80000000;
}  // namespace DiscFormat

/// By the information files in a folder on disk, which is one of a disc's folders and not its root.
FormatSet DetectFolderFormats(const std::string& folder);

/// By what the tracks begin with, for a disc that its recorder has not finished and that has no file system yet.
FormatSet DetectSectorFormats(DriveReader& disc);

}  // namespace kvds
