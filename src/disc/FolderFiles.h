#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/com/Handles.h"

namespace kvds {

/// Whether the folder on disk has a file or a folder of that name, in which "?" and "*" are wildcards.
bool FolderHas(std::string_view folder, std::string_view name);

/// A file open for reading at any offset. One that could not be opened is empty.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    explicit ReadOnlyFile(const std::string& path);

    bool IsOpen() const { return handle_ != nullptr; }
    std::uint64_t Size() const { return size_; }

    /// True only when the whole buffer was filled.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

private:
    UniqueHandle handle_;
    std::uint64_t size_ = 0;
};

/// Tells one copied disc from another without reading much of it.
struct FolderFingerprint {
    std::uint32_t sizeSum = 0;
    std::uint32_t sample = 0;  ///< Four bytes spread over the largest file.
};

FolderFingerprint TakeFingerprint(std::string_view folder);

}  // namespace kvds
