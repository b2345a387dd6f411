#include "disc/DvdFileSet.h"

#include <algorithm>

#include "disc/Base/DiscPaths.h"
#include "disc/Base/Sector.h"

namespace kvds {
namespace {

constexpr int MaxTitleFiles = 9;

std::uint64_t OffsetOf(std::uint32_t sector) {
    return std::uint64_t{sector} * SectorSize;
}

}  // namespace

DvdFileSet::DvdFileSet(const std::string& folder, const char* name) {
    const std::string stem = AppendToPath(folder, name);
    information_ = ReadOnlyFile(stem + ".IFO");
    if (information_.IsOpen()) menu_ = ReadOnlyFile(stem + ".VOB");
}

DvdFileSet::DvdFileSet(const std::string& folder, const char* prefix, std::size_t number, const char* extension) {
    const std::string stem = AppendToPath(folder, prefix) + (number < 10 ? "_0" : "_") + std::to_string(number) + '_';
    information_ = ReadOnlyFile(stem + "0.IFO");
    if (!information_.IsOpen()) return;

    menu_ = ReadOnlyFile(stem + "0." + extension);
    for (int file = 1; file <= MaxTitleFiles; ++file)
        titles_.emplace_back(stem + std::to_string(file) + '.' + extension);
}

bool DvdFileSet::ReadInformation(std::uint32_t sector, std::span<std::uint8_t> buffer) const {
    return information_.Read(OffsetOf(sector), buffer);
}

bool DvdFileSet::ReadMenu(std::uint32_t sector, std::span<std::uint8_t> buffer) const {
    return menu_.Read(OffsetOf(sector), buffer);
}

bool DvdFileSet::ReadTitles(std::uint32_t sector, std::span<std::uint8_t> buffer) const {
    std::uint64_t offset = OffsetOf(sector);
    auto file = titles_.begin();
    for (; file != titles_.end() && offset >= file->Size(); ++file) offset -= file->Size();

    for (; file != titles_.end(); ++file, offset = 0) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), file->Size() - offset));
        if (!file->Read(offset, buffer.first(count))) return false;
        buffer = buffer.subspan(count);
        if (buffer.empty()) return true;
    }
    return false;
}

}  // namespace kvds
