#include "disc/FolderFiles.h"

#include "disc/Base/DiscPaths.h"

namespace kvds {
namespace {

UniqueFindHandle FindFirst(std::string_view folder, std::string_view name, WIN32_FIND_DATAA& entry) {
    return UniqueFindHandle(NullIfInvalid(FindFirstFileA(AppendToPath(folder, name).c_str(), &entry)));
}

std::uint32_t Sample(const ReadOnlyFile& file, std::uint32_t size) {
    constexpr std::uint32_t Margin = 100;
    const std::uint32_t step = size > Margin ? (size - Margin) / sizeof(std::uint32_t) : 0;

    std::uint32_t sample = 0;
    for (std::uint32_t i = 0; i < sizeof sample; ++i) {
        std::uint8_t byte = 0;
        if (file.Read(i * step, {&byte, 1})) sample |= std::uint32_t{byte} << 8 * i;
    }
    return sample;
}

}  // namespace

bool FolderHas(std::string_view folder, std::string_view name) {
    WIN32_FIND_DATAA entry;
    return FindFirst(folder, name, entry) != nullptr;
}

ReadOnlyFile::ReadOnlyFile(const std::string& path)
    : handle_(
          NullIfInvalid(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))) {
    LARGE_INTEGER size;
    if (handle_ && GetFileSizeEx(handle_.get(), &size)) size_ = size.QuadPart;
}

bool ReadOnlyFile::Read(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    const LARGE_INTEGER position{.QuadPart = static_cast<LONGLONG>(offset)};
    DWORD read = 0;
    return handle_ && SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN) &&
           ReadFile(handle_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
           read == buffer.size();
}

FolderFingerprint TakeFingerprint(std::string_view folder) {
    constexpr std::uint32_t LargeFile = 0x30000000;
    constexpr std::uint32_t LargeFileDivisor = 8;

    WIN32_FIND_DATAA entry;
    const UniqueFindHandle search = FindFirst(folder, "*.*", entry);
    if (!search) return {};

    FolderFingerprint fingerprint;
    WIN32_FIND_DATAA largest = entry;
    do {
        const std::uint32_t size = entry.nFileSizeLow;
        fingerprint.sizeSum += size > LargeFile ? size / LargeFileDivisor : size;
        if (size > largest.nFileSizeLow) largest = entry;
    } while (FindNextFileA(search.get(), &entry));

    fingerprint.sample = Sample(ReadOnlyFile(AppendToPath(folder, largest.cFileName)), largest.nFileSizeLow);
    return fingerprint;
}

}  // namespace kvds
