#pragma once

/// A track and the boxes directly below it.

#include "mp4/Media.h"
#include "mp4/UserMetadata.h"

namespace kvds::mp4 {

/// `tref`, of which only the first reference type is modelled.
struct TrackReference : Leaf {
    enum class Type { Other, Hint, ContentDescription, Dependency, IpmpInformation, ObjectDescriptor, Sync };

    void Read(Reader& in);
    void Write(Writer& out) const;

    Type type = Type::Other;
    std::vector<std::uint32_t> trackIds;
};

/// `elst`
struct EditList : Leaf {
    static constexpr std::int64_t EmptyEdit = -1;

    struct Entry {
        std::uint64_t duration = 0;  ///< In the movie's timescale.
        std::int64_t mediaTime = 0;  ///< In the media's.
        std::uint16_t rateInteger = 1;
        std::uint16_t rateFraction = 0;
    };

    void Read(Reader& in);
    void Write(Writer& out) const;
    void Append(const Entry& entry);

    FullBox full;
    std::vector<Entry> entries;
};

/// `edts`
struct Edit : Container {
    static const ChildTable Children;

    Slot<EditList> list;
};

/// `trex`: the defaults of a track that goes on in movie fragments.
struct TrackExtends {
    void Transfer(auto& io) { io.Fields(full, trackId, descriptionIndex, sampleDuration, sampleSize, sampleFlags); }

    FullBox full;
    std::uint32_t trackId = 0;
    std::uint32_t descriptionIndex = 0;
    std::uint32_t sampleDuration = 0;
    std::uint32_t sampleSize = 0;
    std::uint32_t sampleFlags = 0;
};

/// What the movie fragments add to a track.
struct FragmentTotals {
    std::optional<std::uint64_t> firstDecodingTime;
    std::uint64_t duration = 0;
    std::uint64_t sampleCount = 0;
    std::uint32_t largestSample = 0;
};

/// `trak`
struct Track : Container {
    static const ChildTable Children;

    /// Gives a new track all the boxes it needs, one default sample entry and no samples.
    void Build(std::uint32_t id, MP4HandlerClass handlerClass, std::uint32_t timescale);

    MP4HandlerClass HandlerClass() const;
    EditList* Edits() const { return edit ? edit->list.get() : nullptr; }

    // These fail with MP4Missing when a box on the way is absent.
    MediaHeader& MediaHead() const { return Required(Required(media).header); }
    SampleTable& Samples() const { return Required(Required(Required(media).information).sampleTable); }

    /// The length of a leading empty edit, in the media's timescale.
    std::uint64_t FirstEditDelay(std::uint32_t movieTimescale) const;

    Slot<TrackHeader> header;
    Slot<TrackReference> reference;
    Slot<Edit> edit;
    Slot<Media> media;
    Slot<TrackExtends> extends;
    Slot<UserMetadata> userMetadata;

    FragmentTotals fragments;
    bool changed = false;  ///< Built here, not read from a file.
};

}  // namespace kvds::mp4
