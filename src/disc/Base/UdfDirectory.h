#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disc/Base/UdfVolume.h"

namespace kvds {

/// Walks the File Identifier Descriptors of one directory, reading no sector before it is needed. Only the first extent
/// of the directory is read. Damage throws DamagedDisc.
class UdfDirectory {
public:
    struct Entry {
        std::string name;  ///< Upper-case, from its first letter or digit on.
        std::uint32_t icbBlock = 0;
        std::uint32_t icbLength = 0;
        std::uint8_t characteristics = 0;
    };

    /// A block that holds no File Entry gives a directory without entries.
    UdfDirectory(UdfVolume& volume, std::uint32_t icbBlock);

    std::optional<Entry> Next();

private:
    /// Reads on until so many bytes wait in the buffer; false when the directory ends before that.
    bool Fill(std::size_t bytes);

    UdfVolume& volume_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t unwalkedBytes_ = 0;
    std::uint32_t nextBlock_ = 0;
    std::uint32_t unreadBlocks_ = 0;
};

}  // namespace kvds
