#include "disc/Base/DiscFileSystem.h"

namespace kvds {

std::optional<VolumeType> CDiscFileSystem::DetectType() {
    if (const std::optional<VolumeType> type = udf_.DetectType()) return type;
    if (bdRe_.ProbeAnchor()) return VolumeType::BdRe;
    return std::nullopt;
}

std::optional<FileLocation> CDiscFileSystem::FindFile(std::string_view path) {
    const std::optional<VolumeType> type = DetectType();
    if (!type) return std::nullopt;
    return type == VolumeType::BdRe ? bdRe_.FindFile(path) : udf_.FindFile(path);
}

bool CDiscFileSystem::Enumerate(ListingMode mode, bool* hasMap) {
    const std::optional<VolumeType> type = DetectType();
    if (!type) return false;
    return type == VolumeType::BdRe ? bdRe_.Enumerate(mode, hasMap) : udf_.Enumerate(mode, hasMap);
}

}  // namespace kvds
