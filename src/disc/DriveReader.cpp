#include "disc/DriveReader.h"

namespace kvds {

std::optional<Sector> DriveReader::ReadSector(std::uint32_t sector) {
    const CCritSecLock locked(&lock_);
    Sector data{};
    if (drive_.ReadSectors(sector, data.data(), 1) != DriveResult::Ok) return std::nullopt;
    return data;
}

DriveReader::Sessions DriveReader::QuerySessions() {
    const CCritSecLock locked(&lock_);
    SessionInfo info;
    const int result = drive_.GetSessionInfo(&info.sessions, &info.firstTrack, &info.lastTrack);
    if (result != DriveResult::Ok) return {std::nullopt, result == DriveResult::DiscUnreadable};
    return {info};
}

std::optional<TrackInfo> DriveReader::GetTrackInfo(std::uint32_t track) {
    const CCritSecLock locked(&lock_);
    TrackInfo info;
    std::uint32_t flags = 0;
    if (drive_.GetTrackInfo(track, &info.start, &info.length, &info.end, &flags) != DriveResult::Ok)
        return std::nullopt;
    info.usable = flags & UsableTrackFlag;
    return info;
}

std::optional<std::uint32_t> DriveReader::GetCapacity() {
    std::uint32_t sectors = 0;
    if (drive_.GetCapacity(&sectors) != DriveResult::Ok) return std::nullopt;
    return sectors;
}

DiscTypeCode DriveReader::GetDiscType() {
    auto type = static_cast<std::uint32_t>(DiscTypeCode::Unknown);
    std::uint32_t second = 0;
    return drive_.GetDiscInfo(&type, &second) == DriveResult::Ok ? DiscTypeCode{type} : DiscTypeCode::Unknown;
}

}  // namespace kvds
