/*
 * Opens a file, holds its box tree and writes the tree back. The constructor either starts a new
 * file with its ftyp box and reserved space, or reads an existing one as boxes or as AVI; it then
 * places cursors for reading, or checks that a modification would not overwrite samples. Failures
 * are thrown as Error, so a File that exists has passed the checks of its mode. Save first brings
 * the derived values of the tracks up to date, then serializes the tree and hands the boxes to
 * regions_, which works on the same io_ as the readers.
 */
#include "mp4/File.h"

#include "mp4/AviReader.h"
#include "mp4/Durations.h"

namespace kvds::mp4 {
namespace {

/// A profile box with one video and one audio entry.
constexpr std::uint32_t SpaceForProfile = 148;

// Works on a copy of the reader, so the caller's own stays at the start of the file.
bool IsBoxStructured(Reader whole) {
    static constexpr MP4FourCC FirstBoxes[] = {"ftyp", "mdat", "moov", "wide", "free", "skip", "moof", "mfra", "uuid"};
    whole.Skip(sizeof(std::uint32_t));
    return std::ranges::count(FirstBoxes, whole.FourCC()) != 0;
}

std::uint32_t SpaceToReserve(const MP4OpenParams& params) {
    // With the profile flag a request for 100 bytes becomes 148; without it, a request no larger
    // than a box header becomes 0.
    if (params.creationFlags & MP4FlagProfile) return std::max(params.reservedSpace, SpaceForProfile);
    return params.reservedSpace > BoxHeaderSize ? params.reservedSpace : 0;
}

/// Moves one sample from the first run to the last, which gives each subpicture the duration recorded with the next.
void ShiftSubpictureDurations(DecodingTimes& times) {
    auto& runs = times.entries;
    // With counts 1, 2, 1 and durations 0, 40, 60, the samples go from 0, 40, 40, 60 to 40, 40,
    // 60, 60: their number stays, and the last duration is repeated. A single run would come out
    // unchanged.
    if (runs.size() < 2) return;
    ++runs.back().count;
    if (--runs.front().count == 0) runs.erase(runs.begin());
}

}  // namespace

File::File(const MP4OpenParams& params, MP4OpenMode openMode)
    : io_(params, openMode), regions_(io_, params.fillString) {
    // Set before reading, since Read and the box readers that are handed this File decide by it
    // what to refuse.
    mode = openMode;
    if (mode == MP4ModeCreate) {
        Start(params);
    } else {
        Read();
    }
    if (mode == MP4ModeRead) PrepareCursors();
    if (mode == MP4ModeModify) PrepareModification();
}

void File::Start(const MP4OpenParams& params) {
    fileKind = MP4KindMp4;
    flags = params.creationFlags;
    MP4FileType& type = Create(root.fileType);
    type = {params.majorBrand,
            params.minorVersion,
            {params.compatibleBrands, params.compatibleBrands + params.compatibleBrandCount}};

    Movie& movie = Create(root.movie);
    Create(movie.header).timescale = params.movieTimescale != 0 ? params.movieTimescale : DefaultTimescale;
    if (flags & MP4FlagProfile) Create(root.profile);
    if (flags & (MP4FlagOwnData | MP4FlagItemList)) Create(movie.userData);
    // Relies on the line above, where this flag alone is enough to create the user data.
    if (flags & MP4FlagOwnData) Create(movie.userData->qzrm);

    Writer out;
    out.Box("ftyp", [&] { out.Fields(type.majorBrand, type.minorVersion, type.compatibleBrands); });
    regions_.StartFile(out.Release(), SpaceToReserve(params));
}

void File::Read() {
    const Reader whole(io_);
    if (IsBoxStructured(whole)) {
        fileKind = MP4KindMp4;
        ReadBoxes(whole);
        if (root.movie) ExamineTracks();
    } else {
        // Asked before the AVI test, so that a failed read is not reported as an unknown kind of
        // file.
        Require(!whole.Failed(), MP4IoError);
        Require(IsAvi(whole), MP4UnknownFileKind);
        Require(mode != MP4ModeModify, NotModifiable);
        fileKind = MP4KindAvi;
        ReadAvi(whole, *this);
    }
}

void File::ReadBoxes(Reader in) {
    std::vector<Reader> looseUserData;  // belongs to the movie, which may come later
    while (const auto box = NextBox(in)) {
        ReadChild(root, Root::Children, *box, {*this});
        if (box->type == "udta") looseUserData.push_back(box->payload);
        if (mode == MP4ModeModify) regions_.Note(*box);
    }
    // If the walk ended with room for another header, it met something that is not a readable box,
    // and regions_ has no note of it. A failed read passes here, because PrepareModification
    // reports it as an I/O error.
    if (mode == MP4ModeModify) Require(in.Failed() || in.Remaining() < BoxHeaderSize, MP4Malformed);
    if (root.profile) flags |= MP4FlagProfile;
    if (!root.movie) return;

    Slot<UserData>& userData = root.movie->userData;
    for (Reader& payload : looseUserData) ReadChildren(FindOrCreate(userData), UserData::Children, payload, {*this});
    // Comes after the loose user data is merged, as that may be what brings qzrm.
    if (userData && userData->qzrm) flags |= MP4FlagOwnData;
}

void File::ExamineTracks() {
    Movie& movie = *root.movie;
    const auto any = [&](auto holds) { return std::ranges::any_of(movie.tracks, holds); };
    if (any([](auto& track) {
            return track->media && track->media->handler && track->media->handler->IsQuickTime();
        })) {
        fileKind = MP4KindQuickTime;
    }
    // Needs all top-level boxes to have been read: only then are the fragment totals complete that
    // go into the durations.
    if (any([](auto& track) { return track->extends != nullptr; })) {
        for (const auto& track : movie.tracks) RecomputeDurations(*track, Required(movie.header), mode);
    }
}

void File::PrepareCursors() {
    if (!root.movie || !root.movie->header) return;
    for (const auto& track : root.movie->tracks) {
        // A track without samples is no reason to refuse the file; its cursor stays on nothing.
        cursors.emplace_back(*track, root.movie->header->timescale).SeekToSample(1, SampleCursor::Snap::Forward);
    }
}

void File::PrepareModification() {
    Require(!io_.Failed(), MP4IoError);
    Required(root.movie).UpdateNextTrackId();
    // Samples that lie outside the media data, in what counts as free space, would be overwritten.
    for (const auto& track : root.movie->tracks) {
        for (const std::uint64_t offset : Required(track->Samples().chunkOffsets).entries) {
            Require(!regions_.Contains(offset), NotModifiable);
        }
    }
}

Track& File::AddTrack() {
    Movie& movie = Required(root.movie);
    Require(movie.tracks.size() < Movie::MaxTracks, MP4Malformed);
    movie.changed = IsWritable();
    // Tracks are held by pointer, so references to earlier ones survive the growth of the vector.
    return *movie.tracks.emplace_back(std::make_unique<Track>());
}

Track& File::CreateTrack(MP4HandlerClass handlerClass, std::uint32_t timescale, const char* name,
                         const char* language) {
    MovieHeader& header = Required(Required(root.movie).header);
    // Built aside, so that if a step fails, the movie has gained no track and its next id is
    // unspent.
    Track built;
    built.Build(header.nextTrackId, handlerClass, timescale);
    if (name) built.media->handler->name = name;
    if (language) built.MediaHead().language = Language(language);

    Track& track = AddTrack() = std::move(built);
    // Widened before the addition, so that 0xFFFFFFFF stays as it is instead of wrapping to 0.
    header.SetNextTrackId(Saturate<std::uint32_t>(header.nextTrackId + std::uint64_t{1}));
    return track;
}

void File::Save() {
    Movie& movie = *root.movie;
    for (const auto& track : movie.tracks) {
        if (track->HandlerClass() != MP4HandlerOther) FinishTrack(*track);
    }
    if (movie.changed) movie.header->MarkModified();
    if (!chapters.empty()) FindOrCreate(movie.userData).chapters = &chapters;

    // All boxes are serialized before regions_ writes any, so a value that cannot be written
    // throws before this step touches the file.
    std::vector<Bytes> boxes;
    for (const BoxDescriptor& descriptor : Root::Children) {
        if (!descriptor.write || !descriptor.find(root)) continue;
        Writer out;
        descriptor.write(root, descriptor.type, out);
        boxes.push_back(out.Release());
    }
    regions_.Write(boxes);
}

void File::FinishTrack(Track& track) {
    // Comes before RecomputeDurations, because the shift changes the total added up there: 0, 40,
    // 40, 60 makes 140, but 40, 40, 60, 60 makes 200.
    if (mode == MP4ModeCreate && track.HandlerClass() == MP4HandlerSubpicture) {
        ShiftSubpictureDurations(Required(track.Samples().times));
    }
    track.Samples().DropNeedlessTables();
    RecomputeDurations(track, *root.movie->header, mode);
    const BitRates rates = UpdateBitRates(track);
    if (root.profile) root.profile->Update(track, rates);
    if (track.changed) {
        track.header->MarkModified();
        track.MediaHead().MarkModified();
    }
}

}  // namespace kvds::mp4
