#include "metadata/readers/Mp4Reader.h"

#include <memory>

#include "foundation/text/Text.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeSniffers.h"
#include "metadata/readers/Mp4StreamCallbacks.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

using OpenMovie = std::unique_ptr<MP4FileHandle, decltype(&MP4CloseFile)>;
using TrackIterator = std::unique_ptr<MP4TrackIterator, decltype(&MP4FreeTrackIterator)>;

constexpr wchar_t AviMimeType[] = L"video/avi";

constexpr struct {
    const wchar_t* mimeType;
    const wchar_t* format;
} Containers[] = {
    {L"video/MP4V-ES", L"MPEG4"},   {L"video/mp4", L"MPEG4"},     {L"audio/mp4", L"MPEG4"},
    {L"audio/x-quicktime", L"MOV"}, {L"audio/quicktime", L"MOV"}, {L"video/x-quicktime", L"MOV"},
    {L"video/quicktime", L"MOV"},   {AviMimeType, L"AVI"},        {L"video/x-divx", L"MPEG4"},
    {L"video/divx", L"MPEG4"},      {L"video/3gpp", L"3GPP"},
};

/// Ranges of object type indications. Callers match on the names, so that of MPEG-4 audio stays as it is.
constexpr struct {
    std::uint32_t first;
    std::uint32_t last;
    const wchar_t* name;
} Codecs[] = {
    {0x20, 0x20, L"MPEG4_P2"},   {0x40, 0x40, L"MPEG4_ALS"}, {0x60, 0x65, L"MPEG2"}, {0x66, 0x68, L"AAC"},
    {0x69, 0x69, L"MPEG"},       {0x6B, 0x6B, L"MPEG"},      {0x6C, 0x6C, L"MJPEG"}, {0xE0, 0xE0, L"PCM"},
    {0xE1, 0xE1, L"VORBIS"},     {0xE2, 0xE2, L"AC3"},       {0xE6, 0xE6, L"LPCM"},  {0xF1, 0xF1, L"MPEG4_H264"},
    {0xF2, 0xF2, L"MPEG4_H263"},
};

constexpr struct {
    MP4FourCC majorBrand;
    const wchar_t* name;
} AudioProfiles[] = {{"qzam", L"mobile"}, {"qzas", L"standard"}, {"qzaa", L"audiophile"}};

const wchar_t* ContainerFormatOf(const std::wstring& mimeType) {
    for (const auto& container : Containers) {
        if (EqualsIgnoreCase(mimeType, container.mimeType)) return container.format;
    }
    return nullptr;
}

const wchar_t* GetCodecName(std::uint32_t objectType) {
    for (const auto& codec : Codecs) {
        if (objectType >= codec.first && objectType <= codec.last) return codec.name;
    }
    return UnknownFormat;
}

const MP4FileType* FileTypeOf(const MP4MovieInfo& movie) {
    return static_cast<const MP4FileType*>(MP4GetAtomPayload(movie.root, MP4BoxFileType));
}

/// NULL for a file that follows none of the product's profiles.
const wchar_t* AudioProfileOf(MP4FileHandle* file, const MP4MovieInfo& movie) {
    const MP4FileType* type = FileTypeOf(movie);
    for (const auto& profile : AudioProfiles) {
        if (type && type->majorBrand == profile.majorBrand) return profile.name;
    }
    MP4TagSummary tags;
    return MP4GetTagSummary(file, &tags) == MP4Ok && tags.chapterCount > 0 ? L"undefined" : nullptr;
}

/// A damaged track ends the list.
std::vector<MP4TrackInfo> TracksOf(MP4FileHandle* file, MP4HandlerClass handlerClass) {
    const TrackIterator iterator(MP4CreateTrackIterator(file, true, handlerClass), MP4FreeTrackIterator);
    std::vector<MP4TrackInfo> tracks;
    for (MP4TrackInfo track; MP4NextTrack(iterator.get(), &track) == MP4Ok;) tracks.push_back(track);
    return tracks;
}

HRESULT WriteTrack(Extraction& extraction, const MP4TrackInfo& track) {
    const bool isVideo = track.handlerClass == MP4HandlerVideo;
    const wchar_t* type = isVideo ? StreamType::Video : StreamType::Audio;
    CMetaDataSection stream;
    RETURN_IF_FAILED(AppendStream(extraction, type, track.trackId, GetCodecName(track.objectType), stream));
    if (isVideo) {
        stream.SetDimension(Key::Resolution, {static_cast<long>(track.width), static_cast<long>(track.height)});
    } else {
        SetQuantity(stream, Key::NumberOfChannels, track.channelCount);
    }
    SetQuantity(stream, Key::BitRate, track.averageBitRate);
    SetQuantity(stream, Key::MaxBitRate, track.maxBitRate);
    return S_OK;
}

/// Moves the object under "audio/" or "video/", unless it is there.
void Reclassify(Extraction& extraction, const std::wstring& mimePrefix, const wchar_t* mediaClass) {
    const std::wstring& mimeType = extraction.mimeType;
    if (StartsWithIgnoreCase(mimeType, mimePrefix)) return;
    extraction.container.SetString(Key::MimeType, mimePrefix + mimeType.substr(mimeType.find(L'/') + 1));
    extraction.container.SetString(Key::UPnPMediaClass, mediaClass);
}

}  // namespace

bool CMp4Reader::Accepts(const std::wstring& mimeType) const {
    return ContainerFormatOf(mimeType) != nullptr;
}

HRESULT CMp4Reader::Read(Extraction& extraction) {
    const MP4OpenParams params = Mp4ParamsForStream(extraction.stream.Get());
    MP4FileHandle* file = nullptr;
    const bool isMp4 = !EqualsIgnoreCase(extraction.mimeType, AviMimeType);
    if (MP4OpenFile(&file, &params, MP4ModeMetadata) != MP4Ok) {
        // A stream that cannot tell its size, as a chunked answer, keeps the library from reading any track.
        return isMp4 && extraction.stream.GetSize() < 0 ? GiveNoType(extraction) : S_OK;
    }
    const OpenMovie owner(file, MP4CloseFile);

    MP4MovieInfo movie;
    MP4GetMovieInfo(file, &movie);  // stays zero for a file without a movie header
    // A photo is neither, whatever its name: its tracks are its pictures and their previews.
    if (const MP4FileType* type = FileTypeOf(movie); type && IsStillImageBrand(type->majorBrand.Text())) {
        return GiveNoType(extraction);
    }
    extraction.container.SetString(Key::ContainerFormat, ContainerFormatOf(extraction.mimeType));
    if (movie.timescale != 0) {
        SetQuantity(extraction.container, Key::Duration, DivideToNearest(movie.duration, movie.timescale));
    }

    const auto video = TracksOf(file, MP4HandlerVideo);
    const auto audio = TracksOf(file, MP4HandlerAudio);
    for (const MP4TrackInfo& track : video) RETURN_IF_FAILED(WriteTrack(extraction, track));
    for (const MP4TrackInfo& track : audio) RETURN_IF_FAILED(WriteTrack(extraction, track));

    // Only the tracks tell a movie from a song, and the content sniffer offers both types. A file whose tracks cannot
    // be read, as where its index follows the media and the stream cannot reach it, is neither.
    if (isMp4 && video.empty() && audio.empty()) return GiveNoType(extraction);
    if (!video.empty()) {
        Reclassify(extraction, L"video/", MediaClass::Movie);
        return S_OK;
    }
    Reclassify(extraction, L"audio/", MediaClass::MusicTrack);
    if (const wchar_t* profile = audio.size() == 1 ? AudioProfileOf(file, movie) : nullptr) {
        extraction.container.SetString(Key::KevaDigitalAudioProfile, profile);
    }
    return S_OK;
}

}  // namespace kvds
