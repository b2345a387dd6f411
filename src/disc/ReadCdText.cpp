#include "disc/ReadCdText.h"

#include "disc/Base/AlignedBuffer.h"

namespace kvds {
namespace {

/// A form of the command READ TOC/PMA/ATIP (MMC).
struct TocRequest {
    std::uint32_t format;
    std::uint32_t flag;
    std::uint32_t responseSize;
};

constexpr TocRequest TableOfContents{0, 0, 4096};
constexpr TocRequest CdTextPacks{5, 1, 32000};
constexpr std::uint32_t TransferAlignment = 4096;

/// Empty when the drive refuses.
std::vector<std::uint8_t> ReadToc(DiscManager& manager, const TocRequest& request) {
    constexpr std::uint32_t Track = 0;
    const CAlignedBuffer buffer(request.responseSize, true, TransferAlignment);
    std::uint8_t* const data = buffer.GetData();
    if (!data ||
        CallManager(manager, ManagerSlot::ReadToc, data, buffer.GetSize(), request.format, Track, request.flag)) {
        return {};
    }
    return {data, data + buffer.GetSize()};
}

/// The first track is audio, or the second is, as on a mixed-mode disc.
bool BeginsWithAudio(ByteSpan tableOfContents) {
    constexpr std::size_t TrackDescriptorSize = 8;
    constexpr std::size_t ControlAt = 1;
    constexpr std::uint8_t DataTrackFlag = 0x04;

    ByteReader response(tableOfContents);
    const std::size_t dataLength = response.U16BE();
    ByteReader in = response.Sub(std::min(dataLength, response.Remaining()));
    if (in.U8() != 1) return false;
    in.Skip(1);

    for (int track = 1; track <= 2 && in.Remaining() >= TrackDescriptorSize; ++track) {
        if (!(in.Bytes(TrackDescriptorSize)[ControlAt] & DataTrackFlag)) return true;
    }
    return false;
}

/// Callers read the texts in the ANSI code page, so a Japanese block is of use only where that is Shift JIS: a system
/// that merely has the code page installed would show its bytes as other characters. Asks the system, not the C
/// runtime, since trying a locale there would change it for the whole host process.
bool IsJapaneseUsable() {
    constexpr UINT ShiftJis = 932;
    return GetACP() == ShiftJis;
}

}  // namespace

std::unique_ptr<CCdText> ReadCdText(DiscManager* manager) try {
    if (!manager || !BeginsWithAudio(ReadToc(*manager, TableOfContents))) return nullptr;

    auto text = std::make_unique<CCdText>();
    if (!text->Parse(ReadToc(*manager, CdTextPacks), IsJapaneseUsable())) return nullptr;
    return text;
} catch (const std::bad_alloc&) {
    return nullptr;
}

}  // namespace kvds
