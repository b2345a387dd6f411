#include <algorithm>
#include <vector>

#include "disc/DiscFormats.h"
#include "disc/DriveReader.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view TitleSetIdentifier = "DVDVIDEO-VTS";
constexpr std::string_view TemporaryVmgiIdentifier = "DVDV-TMPVMGI";
constexpr std::string_view TemporaryVmgiAnchorIdentifier = "TMPVMGI-ANCP";
constexpr std::string_view PackStartCode = "\x00\x00\x01\xBA"sv;

constexpr std::pair<std::string_view, FormatSet> Identifiers[] = {
    {"DVDVIDEO-VMG", DiscFormat::DvdVideo}, {TitleSetIdentifier, DiscFormat::DvdVideo},
    {"DVDAUDIO-AMG", DiscFormat::DvdAudio}, {"DVDAUDIO-ATS", DiscFormat::DvdAudio},
    {"DVDVRMANAGER", DiscFormat::VideoRm},  {"DVD_RTR_VMG0", DiscFormat::DvdRecording},
};

/// DVDs are written in blocks of so many sectors.
constexpr std::uint32_t EccBlock = 16;

bool BeginsWith(DriveReader& disc, std::uint32_t number, std::string_view signature) {
    const std::optional<Sector> sector = disc.ReadSector(number);
    return sector && HasSignature(*sector, signature);
}

std::vector<TrackInfo> UsableTracks(DriveReader& disc, const SessionInfo& session) {
    std::vector<TrackInfo> tracks;
    for (std::uint32_t number = session.firstTrack; number <= std::min(session.lastTrack, MaxTrackNumber); ++number) {
        const std::optional<TrackInfo> track = disc.GetTrackInfo(number);
        if (track && track->usable) tracks.push_back(*track);
    }
    return tracks;
}

/// In the last block of the first track that holds a title set.
bool HasTemporaryVmgiInTrack(DriveReader& disc, const std::vector<TrackInfo>& tracks) {
    for (const TrackInfo& track : tracks) {
        if (!BeginsWith(disc, track.start, TitleSetIdentifier)) continue;
        return BeginsWith(disc, track.start + track.length - EccBlock, TemporaryVmgiIdentifier);
    }
    return false;
}

/// Where an anchor says or, without one, in any block of the two areas set aside for it.
bool HasTemporaryVmgiAtAnchor(DriveReader& disc) {
    constexpr std::uint32_t AnchorSectors[] = {704, 736};
    constexpr std::size_t AddressesAt = 16;
    constexpr std::uint32_t AreaStart = 768;
    constexpr std::uint32_t AreaLastBlock = 1248;
    constexpr std::uint32_t SecondAreaDistance = 512;

    const auto isAt = [&](std::uint32_t sector) { return BeginsWith(disc, sector, TemporaryVmgiIdentifier); };
    for (const std::uint32_t number : AnchorSectors) {
        const std::optional<Sector> anchor = disc.ReadSector(number);
        if (!anchor) break;
        if (!HasSignature(*anchor, TemporaryVmgiAnchorIdentifier)) continue;

        ByteReader addresses = FieldAt(*anchor, AddressesAt);
        const std::uint32_t main = addresses.U32BE();
        return isAt(main) || isAt(addresses.U32BE());
    }
    for (std::uint32_t sector = AreaLastBlock; sector >= AreaStart; sector -= EccBlock) {
        if (isAt(sector) || isAt(sector + SecondAreaDistance)) return true;
    }
    return false;
}

/// Identifiers outweigh a pack header. The scan ends at the first track that cannot be read.
FormatSet ScanTrackStarts(DriveReader& disc, const std::vector<TrackInfo>& tracks) {
    FormatSet identified = 0;
    FormatSet guessed = 0;
    for (const TrackInfo& track : tracks) {
        const std::optional<Sector> sector = disc.ReadSector(track.start);
        if (!sector) return identified != 0 ? identified : guessed;

        for (const auto& [identifier, format] : Identifiers) {
            if (HasSignature(*sector, identifier)) identified |= format;
        }
        if (HasSignature(*sector, PackStartCode)) guessed = DiscFormat::DvdVideoByPackHeader;
    }
    if (identified != DiscFormat::DvdRecording) identified &= ~DiscFormat::DvdRecording;
    return identified != 0 ? identified : guessed;
}

}  // namespace

FormatSet DetectSectorFormats(DriveReader& disc) {
    const DiscTypeCode type = disc.GetDiscType().value_or(DiscTypeCode::Unknown);
    if (!MayBeUnfinished(type)) return 0;
    if (type == DiscTypeCode::TemporaryVmgiAtAnchor && HasTemporaryVmgiAtAnchor(disc)) {
        return DiscFormat::DvdVideoByTemporaryVmgi;
    }

    const DriveReader::Sessions sessions = disc.QuerySessions();
    if (sessions.unreadable) return DiscFormat::Unreadable;
    if (!sessions.IsSingle()) return 0;

    const std::vector<TrackInfo> tracks = UsableTracks(disc, *sessions.info);
    if (type == DiscTypeCode::TemporaryVmgiInTrack && HasTemporaryVmgiInTrack(disc, tracks)) {
        return DiscFormat::DvdVideoByTemporaryVmgi;
    }
    return ScanTrackStarts(disc, tracks);
}

}  // namespace kvds
