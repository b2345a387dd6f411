#pragma once

/// The user-metadata box of a movie or track, and its two tables.

#include "mp4/BoxTree.h"
#include "mp4/Language.h"

namespace kvds::mp4 {

/// `MTDT`
struct MetadataTable : Leaf {
    struct Entry {
        std::uint32_t type = 0;
        Language language;  ///< Its spare bit is a flag of the entry.
        std::uint16_t value = 0;
        Bytes data;
    };

    void Read(Reader& in);
    void Write(Writer& out);

    std::vector<Entry> entries;
};

/// `MTDF`: the same layout, with data of 1 to 32 bytes that ends in a NUL.
struct ShortMetadataTable : MetadataTable {
    void Read(Reader& in);
};

struct UserMetadata : Container {
    static const ChildTable Children;

    Slot<ShortMetadataTable> mtdf;
    Slot<MetadataTable> mtdt;
};

}  // namespace kvds::mp4
