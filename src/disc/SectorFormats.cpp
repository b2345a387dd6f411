/*
 * Finds the DVD formats of a disc from signatures in its sectors. DetectSectorFormats tries three
 * finders in order of rank and returns the first set that is not empty. Each finder checks the
 * disc type first and gives up before reading a sector when the type does not fit. Finders that go
 * by track hand a callback to ScanTracks, which picks the tracks, while the callback reads,
 * collects formats and decides when to stop.
 */
#include <algorithm>

#include "disc/DiscFormats.h"
#include "disc/DriveReader.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view TitleSetIdentifier = "DVDVIDEO-VTS";
constexpr std::string_view TemporaryVmgiIdentifier = "DVDV-TMPVMGI";
constexpr std::string_view TemporaryVmgiAnchorIdentifier = "TMPVMGI-ANCP";
// The suffix keeps all four bytes. Converted from a plain literal, the view would end at the
// leading zero byte and be empty.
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

/// Where an anchor says or, without one, in any block of the two areas set aside for it.
bool HasTemporaryVmgiAtAnchor(DriveReader& disc) {
    constexpr std::uint32_t AnchorSectors[] = {704, 736};
    constexpr std::size_t AddressesAt = 16;
    constexpr std::uint32_t AreaStart = 768;
    constexpr std::uint32_t AreaLastBlock = 1248;
    constexpr std::uint32_t SecondAreaDistance = 512;

    // An unreadable anchor ends the anchor loop, yet the search by blocks still follows. An anchor
    // with the right signature is final: if neither of its addresses leads to the identifier, the
    // blocks are not searched.
    const auto isAt = [&](std::uint32_t sector) { return BeginsWith(disc, sector, TemporaryVmgiIdentifier); };
    for (const std::uint32_t number : AnchorSectors) {
        const std::optional<Sector> anchor = disc.ReadSector(number);
        if (!anchor) break;
        if (!HasSignature(*anchor, TemporaryVmgiAnchorIdentifier)) continue;

        ByteReader addresses = FieldAt(*anchor, AddressesAt);
        // Reading moves the reader on, so this takes bytes 16 to 19 and the next call takes 20 to
        // 23.
        const std::uint32_t main = addresses.U32BE();
        return isAt(main) || isAt(addresses.U32BE());
    }
    // Runs down from 1248 to 768, which is 31 blocks, and pairs each with the block 512 sectors
    // higher, so 1248 goes with 1760.
    for (std::uint32_t sector = AreaLastBlock; sector >= AreaStart; sector -= EccBlock) {
        if (isAt(sector) || isAt(sector + SecondAreaDistance)) return true;
    }
    return false;
}

/// Calls `visit` with each usable track of a disc of one session, until it returns false. Returns Unreadable when the
/// drive says so of the disc, else what `visit` has put into its second argument.
template <class Visit>
FormatSet ScanTracks(DriveReader& disc, Visit visit) {
    const DriveReader::Sessions sessions = disc.QuerySessions();
    // The code below dereferences the session info, so this check has to come first.
    if (!sessions.IsSingle()) return sessions.unreadable ? DiscFormat::Unreadable : 0;

    FormatSet formats = 0;
    const std::uint32_t lastTrack = std::min(sessions.info->lastTrack, MaxTrackNumber);
    for (std::uint32_t number = sessions.info->firstTrack; number <= lastTrack; ++number) {
        const std::optional<TrackInfo> track = disc.GetTrackInfo(number);
        if (track && track->usable && !visit(*track, formats)) break;
    }
    return formats;
}

FormatSet FindTemporaryVmgi(DriveReader& disc) {
    const DiscTypeCode type = disc.GetDiscType();
    if (type == DiscTypeCode::TemporaryVmgiAtAnchor) {
        return HasTemporaryVmgiAtAnchor(disc) ? DiscFormat::DvdVideoByTemporaryVmgi : 0;
    }
    if (type != DiscTypeCode::TemporaryVmgiInTrack) return 0;

    // In the last block of the first track that holds a title set.
    return ScanTracks(disc, [&](const TrackInfo& track, FormatSet& formats) {
        if (!BeginsWith(disc, track.start, TitleSetIdentifier)) return true;
        // The last block begins 16 sectors before the track's end: with start 4096 and length
        // 1600, sector 5680 is read.
        if (BeginsWith(disc, track.start + track.length - EccBlock, TemporaryVmgiIdentifier)) {
            formats = DiscFormat::DvdVideoByTemporaryVmgi;
        }
        return false;
    });
}

FormatSet FindIdentifiers(DriveReader& disc) {
    if (!MayBeUnfinished(disc.GetDiscType())) return 0;

    // Cleared when a track's first sector cannot be read. Video and recording found together give
    // video alone after a complete scan, but both after a broken one.
    bool complete = true;
    const FormatSet found = ScanTracks(disc, [&](const TrackInfo& track, FormatSet& formats) {
        const std::optional<Sector> sector = disc.ReadSector(track.start);
        if (!sector) return complete = false;
        for (const auto& [identifier, format] : Identifiers) {
            if (HasSignature(*sector, identifier)) formats |= format;
        }
        return true;
    });
    // A recording yields to any other format.
    return complete && found != DiscFormat::DvdRecording ? found & ~DiscFormat::DvdRecording : found;
}

FormatSet FindPackHeader(DriveReader& disc) {
    if (!MayBeUnfinished(disc.GetDiscType())) return 0;

    return ScanTracks(disc, [&](const TrackInfo& track, FormatSet& formats) {
        const std::optional<Sector> sector = disc.ReadSector(track.start);
        if (sector && HasSignature(*sector, PackStartCode)) formats = DiscFormat::DvdVideoByPackHeader;
        // Stops at the first match and also at the first unreadable sector.
        return sector && formats == 0;
    });
}

}  // namespace

FormatSet DetectSectorFormats(DriveReader& disc) {
    for (const auto find : {FindTemporaryVmgi, FindIdentifiers, FindPackHeader}) {
        if (const FormatSet formats = find(disc)) return formats;
    }
    return 0;
}

}  // namespace kvds
