#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disc/FolderFiles.h"

namespace kvds {

/// The open files of one manager or title set of a DVD folder. Without its information file a set has no others.
/// Sectors count from the start of the file, or of the titles; a read is true only when it filled the buffer.
class DvdFileSet {
public:
    /// NAME.IFO and NAME.VOB.
    DvdFileSet(const std::string& folder, const char* name);

    /// PREFIX_nn_0.IFO, the menu PREFIX_nn_0.EXTENSION and the titles PREFIX_nn_1.EXTENSION to PREFIX_nn_9.EXTENSION.
    DvdFileSet(const std::string& folder, const char* prefix, std::size_t number, const char* extension);

    bool ReadInformation(std::uint32_t sector, std::span<std::uint8_t> buffer) const;
    bool ReadMenu(std::uint32_t sector, std::span<std::uint8_t> buffer) const;

    /// Reads the title files as if they were one.
    bool ReadTitles(std::uint32_t sector, std::span<std::uint8_t> buffer) const;

private:
    ReadOnlyFile information_;
    ReadOnlyFile menu_;
    std::vector<ReadOnlyFile> titles_;
};

}  // namespace kvds
