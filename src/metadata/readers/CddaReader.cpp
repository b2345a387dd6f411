/*
 * Turns the small file that stands for an audio CD track into metadata: fixed labels for container
 * and stream, then track number and duration from the file's bytes, then album, title and
 * performer from the disc itself. The parsed number picks the CD-Text entry, and the stream's
 * local path gives the drive. Once the audio section is added, a stage that yields nothing ends
 * the work quietly, and what was already written stays.
 */
#include "metadata/readers/CddaReader.h"

#include <array>
#include <optional>

#include "disc/Base/DiscPaths.h"
#include "disc/ReadCdText.h"
#include "foundation/Platform.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"

namespace kvds {
namespace {

// The RIFF size field leaves out itself and the four bytes before it, so a whole file is 36 + 8 =
// 44 bytes.
constexpr std::size_t TrackFileSize = 44;

struct TrackFile {
    int number = 0;
    long seconds = 0;
};

std::optional<TrackFile> ParseTrackFile(ByteReader in) {
    constexpr std::uint32_t RiffSize = 36;
    constexpr std::uint32_t FormatChunkSize = 24;
    constexpr std::uint16_t KnownVersion = 1;

    in.Skip(4);  // "RIFF"
    if (in.U32LE() != RiffSize) return std::nullopt;
    in.Skip(8);  // "CDDA", "fmt "
    if (in.U32LE() != FormatChunkSize || in.U16LE() != KnownVersion) return std::nullopt;

    TrackFile track;
    track.number = in.U16LE();
    in.Skip(16);  // The disc's serial number, the track's start and length in sectors, its start as a time.
    in.Skip(1);   // The frames of its length.
    track.seconds = in.U8();
    // Seconds are stored ahead of minutes: 25 and then 3 give 25 + 60 * 3 = 205. The frames
    // skipped above are dropped, not rounded.
    track.seconds += 60 * in.U8();
    return track;
}

std::optional<TrackFile> ReadTrackFile(CStreamWrapper& stream) {
    std::array<std::uint8_t, TrackFileSize> bytes;
    if (stream.Read(bytes.data(), bytes.size()) != std::ssize(bytes)) return std::nullopt;
    return ParseTrackFile(ByteReader(bytes));
}

/// Empty for a stream that is not a file's.
std::wstring GetStreamLocalPath(IStream* stream) {
    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_DEFAULT))) return {};

    const CoTaskMemPtr<wchar_t> name(status.pwcsName);
    const CUriHolder uri = name ? CreateUri(name.get()) : nullptr;
    return uri && uri->IsFile() ? uri->GetLocalPath() : std::wstring();
}

std::unique_ptr<CCdText> ReadCdTextOfDisc(HMODULE library, IStream* trackFile) {
    // A manager is created only from a library that can also destroy it; otherwise there is no
    // CD-Text.
    const UniqueDiscManager manager = CanDestroyDiscManager(library) ? CreateDiscManager(library) : nullptr;
    if (!manager) return nullptr;

    const std::string path = ToNarrow(GetStreamLocalPath(trackFile), CP_ACP);
    // front() needs a path that is not empty, and a stream that is not a file's gives an empty
    // one.
    if (DriveOf(path).empty()) return nullptr;
    OpenDrive(*manager, path.front());
    return ReadCdText(manager.get());
}

}  // namespace

bool CCddaReader::Accepts(const std::wstring& mimeType) const {
    return EqualsIgnoreCase(mimeType, L"audio/x-cda");
}

HRESULT CCddaReader::Read(Extraction& extraction) {
    CMetaDataSection audio;
    RETURN_IF_FAILED(extraction.target.AppendStream(StreamType::Audio, audio));
    extraction.container.SetString(Key::ContainerFormat, L"CDDA");
    audio.SetString(Key::StreamFormat, L"LPCM");
    audio.SetLong(Key::OriginalStreamNumber, 0);

    // A file that is too short or has another layout keeps the labels above and still counts as
    // success.
    if (const std::optional<TrackFile> track = ReadTrackFile(extraction.stream)) {
        extraction.container.SetLong(Key::Duration, track->seconds);
        extraction.container.SetLong(Key::TrackNumber, track->number);
        if (!IsWin9x()) WriteCdText(extraction, track->number);
    }
    return S_OK;
}

void CCddaReader::WriteCdText(const Extraction& extraction, int trackNumber) {
    const std::unique_ptr<CCdText> cdText = ReadCdTextOfDisc(LoadDiscManagerLibrary(), extraction.stream.Get());
    if (!cdText) return;

    const auto write = [&](const wchar_t* key, const std::string& text) {
        if (!text.empty()) extraction.container.SetString(key, ToWide(text, CP_ACP));
    };
    write(Key::Album, cdText->GetAlbumTitle());
    // Tracks count from 1 in the file but from 0 here, so track 1 asks for entry 0.
    write(Key::Title, cdText->GetTrackTitle(trackNumber - 1));
    write(Key::Creator, cdText->GetTrackPerformer(trackNumber - 1));
}

HMODULE CCddaReader::LoadDiscManagerLibrary() {
    if (!discManagerLibrary_) discManagerLibrary_.reset(LoadLibraryW(GetDiscManagerPath().c_str()));
    return discManagerLibrary_.get();
}

}  // namespace kvds
