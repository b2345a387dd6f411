#pragma once

/// The MP4 file library: reads, creates and modifies ISO base media files (MP4, 3GPP) and QuickTime movies, and reads
/// AVI files. This is its one public header.
///
/// Whatever an operation points to belongs to the file handle and goes with MP4CloseFile. A handle serves one thread at
/// a time; separate handles share nothing.

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace kvds {

namespace mp4 {
struct Root;
struct Track;
}  // namespace mp4

enum MP4Result : int {
    MP4Ok = 0,
    MP4BadArgument = 1,  ///< Also a mode that the file does not allow.
    MP4OutOfMemory = 2,
    MP4IoError = 3,
    MP4UnknownFileKind = 4,
    MP4AviWithoutIndex = 5,
    MP4Malformed = 6,
    MP4AlreadyExists = 7,
    MP4UnsupportedCompression = 8,
    MP4DecompressionFailed = 9,
    MP4Missing = 10,  ///< A box, table or tag item that the operation needs.
    MP4NoMore = 12,   ///< No further track, or no such sample.
};

enum MP4OpenMode : int {
    MP4ModeRead = 0,
    MP4ModeMetadata = 1,  ///< Reads without the sample tables and AVI indexes.
    MP4ModeCreate = 2,
    MP4ModeModify = 3,  ///< Refused for a file that cannot be rewritten without loss.
};

enum MP4FileKind : std::uint32_t {
    MP4KindNone = 0,
    MP4KindMp4 = 1,
    MP4KindQuickTime = 2,
    MP4KindAvi = 3,
};

enum MP4HandlerClass : std::uint32_t {
    MP4HandlerOther = 0,
    MP4HandlerVideo = 1,
    MP4HandlerAudio = 2,
    MP4HandlerHint = 3,
    MP4HandlerObjectDescriptor = 4,
    MP4HandlerClockReference = 5,
    MP4HandlerSceneDescription = 6,
    MP4HandlerMpeg7 = 7,
    MP4HandlerObjectContentInfo = 8,
    MP4HandlerIpmp = 9,
    MP4HandlerMpegJ = 10,
    MP4HandlerSubpicture = 11,
    MP4HandlerSubtitle = 12,
    MP4HandlerInterleaved = 13,  ///< An AVI stream of type "iavs"; counts as video.
};

/// The boxes that MP4GetAtomPayload finds.
enum MP4BoxId : std::uint32_t {
    MP4BoxFileType = 0x001,  ///< Its payload is an MP4FileType.
    MP4BoxMovie = 0x002,
    MP4BoxProfile = 0x008,
    MP4BoxInitialObjectDescriptor = 0x081,
    MP4BoxMovieHeader = 0x082,
    MP4BoxUserData = 0x089,
    MP4BoxUserMetadata = 0x08A,
    MP4BoxMtdf = 0x109,
    MP4BoxMtdt = 0x10A,
    MP4BoxQzrm = 0x10E,
};

/// Bits of MP4OpenParams::creationFlags and MP4FileHandle::flags.
enum MP4FileFlags : std::uint32_t {
    MP4FlagProfile = 1,   ///< A profile box.
    MP4FlagOwnData = 2,   ///< Chapters, own tags or `qzrm`; on creation, user data that holds `qzrm`.
    MP4FlagItemList = 4,  ///< An iTunes-style item list; on creation, user data.
};

enum MP4TagContainer : std::uint32_t {
    MP4TagsNone = 0,
    MP4TagsItemList = 2,  ///< `meta` with `ilst`.
    MP4TagsOwn = 4,       ///< `tags`.
};

/// The bit of MP4TagItem::kind that marks values as raw bytes; without it they are text.
inline constexpr std::uint32_t MP4TagRaw = 2;

/// Four characters in file order.
struct MP4FourCC {
    constexpr MP4FourCC() = default;
    constexpr MP4FourCC(const char (&text)[5]) : code{text[0], text[1], text[2], text[3]} {}

    constexpr std::string_view Text() const { return {code.data(), code.size()}; }
    constexpr bool operator==(const MP4FourCC&) const = default;

    std::array<char, 4> code{};
};

/// How to reach a file, and what a created one starts with.
///
/// When a callback that the mode needs is missing, all seven are replaced by stdio ones, for which `fileName` is a
/// narrow path. `read` and `write` transfer the whole count or fail. `close` follows every `open`, a failed one too.
struct MP4OpenParams {
    MP4Result (*open)(void* fileName, void** file, MP4OpenMode mode, void* userData) = nullptr;
    MP4Result (*close)(void* file, void* userData) = nullptr;
    MP4Result (*seek)(void* file, const std::uint64_t* position, void* userData) = nullptr;
    MP4Result (*tell)(void* file, std::uint64_t* position, void* userData) = nullptr;
    MP4Result (*size)(void* file, std::uint64_t* size, void* userData) = nullptr;
    MP4Result (*read)(void* file, void* buffer, std::uint32_t count, void* userData) = nullptr;
    MP4Result (*write)(void* file, const void* buffer, std::uint32_t count, void* userData) = nullptr;
    void* fileName = nullptr;  ///< Any locator; only `open` looks at it.

    MP4FourCC majorBrand;
    std::uint32_t minorVersion = 0;
    std::uint32_t compatibleBrandCount = 0;  ///< A new file needs at least one.
    const MP4FourCC* compatibleBrands = nullptr;
    std::uint32_t movieTimescale = 0;  ///< 0 selects 90,000.
    std::uint32_t creationFlags = 0;
    std::uint32_t reservedSpace = 0;  ///< Size of the `free` box after `ftyp`.

    const char* fillString = nullptr;  ///< Repeated inside `free` boxes; null or empty selects the default.
    void* userData = nullptr;
};

struct MP4FileType {
    MP4FourCC majorBrand;
    std::uint32_t minorVersion = 0;
    std::vector<MP4FourCC> compatibleBrands;
};

struct MP4TagItem {
    std::string name;  ///< At most 31 characters; compared without regard to case.
    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    std::vector<std::vector<std::uint8_t>> values;  ///< A text value ends in a NUL, which its size counts.
};

struct MP4Chapter {
    std::string title;            ///< At most 255 bytes.
    std::uint64_t startTime = 0;  ///< As `chpl` stores it; players take it in units of 100 ns.
    std::list<MP4TagItem> items;
};

/// An open file. Read its fields freely; change them only through the operations below.
struct MP4FileHandle {
    MP4OpenMode mode = MP4ModeRead;
    MP4FileKind fileKind = MP4KindNone;
    MP4TagContainer tagContainer = MP4TagsNone;
    std::uint32_t flags = 0;
    std::list<MP4TagItem> items;  ///< Never written: the boxes they came from stay as they are.
    std::vector<MP4Chapter> chapters;

protected:
    MP4FileHandle() = default;
    ~MP4FileHandle() = default;
};

struct MP4MovieInfo {
    struct Tracks {
        std::uint32_t count = 0;
        std::uint32_t firstId = 0;
    };

    mp4::Root* root = nullptr;
    std::uint32_t timescale = 0;
    std::uint64_t duration = 0;
    MP4FileKind fileKind = MP4KindNone;
    std::uint32_t trackCount = 0;
    Tracks video;
    Tracks audio;
    Tracks subpicture;
    Tracks subtitle;
};

/// Times are in the track's own timescale, bit rates in bits per second. What does not apply to a track is zero.
struct MP4TrackInfo {
    mp4::Track* track = nullptr;
    std::uint32_t trackId = 0;
    std::uint32_t flags = 0;
    MP4HandlerClass handlerClass = MP4HandlerOther;
    MP4FourCC format;
    std::uint32_t objectType = 0;
    const char* handlerName = nullptr;
    std::array<char, 4> language{};  ///< Three letters and a NUL.
    std::uint32_t timescale = 0;
    std::uint32_t firstCompositionOffset = 0;
    std::uint64_t firstEditDelay = 0;
    std::uint64_t duration = 0;
    std::uint32_t sampleCount = 0;
    std::uint32_t largestSampleSize = 0;
    std::uint32_t sampleEntryCount = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t nalLengthSize = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t channelCount = 0;
    std::uint32_t averageBitRate = 0;
    std::uint32_t maxBitRate = 0;
    const std::uint8_t* decoderConfig = nullptr;
    std::uint32_t decoderConfigSize = 0;
};

struct MP4TrackIterator {
    MP4FileHandle* file = nullptr;
    bool filter = false;
    MP4HandlerClass handlerClass = MP4HandlerOther;
    std::uint32_t nextIndex = 0;
};

struct MP4TagSummary {
    MP4TagContainer container = MP4TagsNone;
    std::uint32_t itemCount = 0;
    std::uint32_t chapterCount = 0;
};

/// A failure leaves `*file` alone and an existing file unwritten. Reading a truncated file yields what it still holds.
MP4Result MP4OpenFile(MP4FileHandle** file, const MP4OpenParams* params, MP4OpenMode mode) noexcept;

/// Writes a created or modified movie. The handle is released whatever the result.
MP4Result MP4CloseFile(MP4FileHandle* file) noexcept;

MP4Result MP4GetMovieInfo(MP4FileHandle* file, MP4MovieInfo* info) noexcept;
MP4Result MP4GetTrackInfo(MP4FileHandle* file, std::uint32_t trackId, MP4TrackInfo* info) noexcept;

/// Walks all tracks or, with `filter`, those of one handler class.
MP4TrackIterator* MP4CreateTrackIterator(MP4FileHandle* file, bool filter, MP4HandlerClass handlerClass) noexcept;
MP4Result MP4NextTrack(MP4TrackIterator* iterator, MP4TrackInfo* info) noexcept;
void MP4FreeTrackIterator(MP4TrackIterator* iterator) noexcept;

/// The record of a box, or null when the file has none.
void* MP4GetAtomPayload(mp4::Root* root, MP4BoxId id) noexcept;

MP4Result MP4GetTagSummary(MP4FileHandle* file, MP4TagSummary* summary) noexcept;

MP4Result MP4AddChapter(MP4FileHandle* file, std::uint64_t startTime, const char* title) noexcept;

/// An index out of range is ignored.
MP4Result MP4DeleteChapter(MP4FileHandle* file, std::uint32_t chapter) noexcept;

// Tag items are those of the file or, with `perChapter`, those of one chapter.

MP4TagItem* MP4FindTagItem(MP4FileHandle* file, const char* name, bool perChapter, std::uint32_t chapter,
                           std::uint32_t* index) noexcept;

/// An item of that name that is already there is returned unchanged.
MP4TagItem* MP4AddTagItem(MP4FileHandle* file, const char* name, std::uint32_t kind, std::uint32_t flags,
                          bool perChapter, std::uint32_t chapter) noexcept;

/// Appends one more value. The last byte of a text value becomes its NUL.
MP4Result MP4SetTagItemData(MP4FileHandle* file, const char* name, const void* data, std::uint32_t size,
                            bool perChapter, std::uint32_t chapter) noexcept;

MP4Result MP4DeleteTagItem(MP4FileHandle* file, const char* name, bool perChapter, std::uint32_t chapter) noexcept;
MP4Result MP4DeleteAllTagItems(MP4FileHandle* file) noexcept;

}  // namespace kvds
