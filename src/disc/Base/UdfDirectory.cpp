/*
 * Decodes the entries of a UDF directory one at a time from a buffer that grows by a sector when
 * more bytes are needed. The constructor fills the buffer with embedded data or notes the blocks
 * of the first extent. Next then has Fill supply a whole descriptor, decodes it and erases it, so
 * that the buffer begins with a descriptor at each call. The walk ends when the recorded length or
 * the blocks run out.
 */
#include "disc/Base/UdfDirectory.h"

#include <algorithm>

#include "disc/Base/Host.h"
#include "disc/Base/VolumePath.h"

namespace kvds {
namespace {

// File Identifier Descriptor (ECMA-167 4/14.4).
constexpr std::size_t CharacteristicsAt = 18;
constexpr std::size_t IdentifierLengthAt = 19;
constexpr std::size_t IcbLengthAt = 20;
constexpr std::size_t IcbBlockAt = 24;
constexpr std::size_t ImplementationUseLengthAt = 36;
constexpr std::size_t HeaderSize = 38;
constexpr std::size_t SmallestDescriptor = 40;
constexpr std::size_t DescriptorAlignment = 4;

constexpr std::size_t DvdVideoFolderNameLength = 8;

/// OSTA compressed Unicode (UDF 2.1.1), of which the low byte of each character is kept.
std::string DecodeIdentifier(ByteReader in) {
    const std::uint8_t bitsPerCharacter = in.U8();
    if (bitsPerCharacter != 8 && bitsPerCharacter != 16) return {};

    // A character whose low byte is 0 ends the name.
    std::string name;
    while (const auto c = static_cast<char>(bitsPerCharacter == 8 ? in.U8() : in.U16BE())) name += c;
    return name;
}

std::string EntryName(std::string name, bool isDvdVideoFolder) {
    const auto firstKept = std::ranges::find_if(name, IsAsciiLetterOrDigit);
    // A name without a letter or digit loses nothing at its front.
    const std::size_t dropped = firstKept == name.end() ? 0 : firstKept - name.begin();
    return ToUpperAnsi(name.substr(dropped, isDvdVideoFolder ? dropped + DvdVideoFolderNameLength : name.size()));
}

}  // namespace

UdfDirectory::UdfDirectory(UdfVolume& volume, std::uint32_t icbBlock) : volume_(volume) {
    std::optional<UdfFileEntry> entry = volume_.ReadEntry(icbBlock);
    // The smallest directory holds only the entry for its parent.
    if (!entry || entry->informationLength <= SmallestDescriptor) return;

    volume_.Budget().CountDirectorySector(icbBlock);
    buffer_ = std::move(entry->embeddedData);
    unwalkedBytes_ = entry->informationLength;
    // Embedded data comes without descriptors, so the first extent is empty and Fill has no blocks
    // to read.
    nextBlock_ = entry->FirstExtent().position;
    unreadBlocks_ = entry->FirstExtent().Sectors();
}

// New sectors go behind the bytes still waiting, so a descriptor that crosses a sector boundary
// lies in one piece. With 20 bytes left and 38 wanted, one sector makes 2068.
bool UdfDirectory::Fill(std::size_t bytes) {
    while (buffer_.size() < bytes) {
        if (unreadBlocks_ == 0) return false;
        volume_.Budget().CountDirectorySector(nextBlock_);
        const std::optional<Sector> sector = volume_.ReadBlock(nextBlock_);
        if (!sector) return false;

        buffer_.insert(buffer_.end(), sector->begin(), sector->end());
        ++nextBlock_;
        --unreadBlocks_;
    }
    return true;
}

std::optional<UdfDirectory::Entry> UdfDirectory::Next() {
    // The fixed header must be in the buffer before its length fields can be read; they tell how
    // much more to fetch.
    if (unwalkedBytes_ < SmallestDescriptor || !Fill(HeaderSize)) return std::nullopt;
    if (TagOf(buffer_) != UdfTag::FileIdentifierDescriptor) return std::nullopt;

    const std::size_t identifierAt = HeaderSize + FieldAt(buffer_, ImplementationUseLengthAt).U16LE();
    const std::size_t identifierLength = buffer_[IdentifierLengthAt];
    // Rounded up to a multiple of 4: 38 + 0 + 9 = 47 bytes take up 48.
    const std::size_t size =
        (identifierAt + identifierLength + DescriptorAlignment - 1) / DescriptorAlignment * DescriptorAlignment;
    RequireIntact(size <= SectorSize);
    if (!Fill(size)) return std::nullopt;
    volume_.Budget().CountItem();

    Entry entry;
    entry.characteristics = buffer_[CharacteristicsAt];
    entry.icbLength = FieldAt(buffer_, IcbLengthAt).U32LE();
    entry.icbBlock = FieldAt(buffer_, IcbBlockAt).U32LE();
    const bool isFolder = entry.characteristics & DirectoryRecord::DirectoryFlag;
    entry.name = EntryName(DecodeIdentifier(FieldAt(buffer_, identifierAt).Sub(identifierLength)),
                           isFolder && volume_.Revision() == UdfVolume::DvdVideoRevision);

    buffer_.erase(buffer_.begin(), buffer_.begin() + size);
    // The last descriptor may be longer than the length that remains; the minimum keeps the
    // unsigned count from wrapping.
    unwalkedBytes_ -= std::min<std::uint64_t>(size, unwalkedBytes_);
    return entry;
}

}  // namespace kvds
