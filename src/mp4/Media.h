/*
 * Models the media part of a track as nested containers: Media holds MediaInformation, which holds
 * DataInformation and the sample table. Simple leaves list their fields once in Transfer, which
 * serves any kind of `io`, while Handler and DataReference need separate reading and writing.
 */
#pragma once

/// The boxes between a track and its sample table.

#include "mp4/SampleTable.h"
#include "mp4/TimedHeaders.h"

namespace kvds::mp4 {

/// `hdlr`
struct Handler : Leaf {
    void Read(Reader& in);
    void Write(Writer& out);

    // Handler::Read relies on this to expect a counted name, so the manufacturer has to be read
    // first.
    bool IsQuickTime() const { return manufacturer == "appl"; }

    FullBox full;
    // Stays at this default when the type read is unknown; Write refuses such a handler.
    MP4HandlerClass handlerClass = MP4HandlerOther;
    MP4FourCC manufacturer;
    std::string name;
};

/// `vmhd`
struct VideoMediaHeader : Leaf {
    // The order of the arguments is the order in the box, so it must not change.
    void Transfer(auto& io) { io.Fields(full, graphicsMode, opColor); }

    // The standard gives this box flag 1, so a new header starts with it.
    FullBox full{.flags = 1};
    std::uint16_t graphicsMode = 0;
    std::array<std::uint16_t, 3> opColor{};
};

/// `smhd`
struct SoundMediaHeader : Leaf {
    void Transfer(auto& io) { io.Fields(full, balance, reserved); }

    FullBox full;
    std::uint16_t balance = 0;
    std::uint16_t reserved = 0;
};

/// `hmhd`
struct HintMediaHeader : Leaf {
    void Transfer(auto& io) { io.Fields(full, maxPduSize, averagePduSize, maxBitRate, averageBitRate, reserved); }

    FullBox full;
    std::uint16_t maxPduSize = 0;
    std::uint16_t averagePduSize = 0;
    std::uint32_t maxBitRate = 0;
    std::uint32_t averageBitRate = 0;
    std::uint32_t reserved = 0;
};

/// `nmhd`
struct NullMediaHeader : Leaf {
    void Transfer(auto& io) { io.Fields(full); }

    FullBox full;
};

/// `dref`
struct DataReference : Leaf {
    // Other stands for an entry that is neither `url ` nor `urn `. It keeps its place in the list,
    // but its contents are not kept and it cannot be written.
    enum class Kind { Other, Url, Urn };

    /// The flag of an entry that stands for the file itself.
    static constexpr std::uint32_t SelfContained = 1;

    struct Entry {
        // A default entry is thus a `url ` that points to the file itself and is written without a
        // location.
        FullBox full{.flags = SelfContained};
        Kind kind = Kind::Url;
        // Used by `urn ` entries only.
        std::string name;
        std::string location;
    };

    void Read(Reader& in);
    void Write(Writer& out);

    FullBox full;
    std::vector<Entry> entries;
};

/// `dinf`
struct DataInformation : Container {
    static const ChildTable Children;

    Slot<DataReference> reference;
};

/// `minf`
struct MediaInformation : Container {
    static const ChildTable Children;

    // A track normally has just the one media header that suits its handler, so expect the other
    // slots to be empty.
    Slot<VideoMediaHeader> videoHeader;
    Slot<SoundMediaHeader> soundHeader;
    Slot<HintMediaHeader> hintHeader;
    Slot<NullMediaHeader> nullHeader;
    Slot<DataInformation> dataInformation;
    Slot<SampleTable> sampleTable;
};

/// `mdia`
struct Media : Container {
    static const ChildTable Children;

    Slot<MediaHeader> header;
    Slot<Handler> handler;
    Slot<MediaInformation> information;
};

}  // namespace kvds::mp4
