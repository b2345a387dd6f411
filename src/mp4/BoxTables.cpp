/// Which boxes the library knows, container by container, and where each is kept.

#include "mp4/Chapters.h"
#include "mp4/CompressedMovie.h"
#include "mp4/File.h"
#include "mp4/Fragments.h"
#include "mp4/TagBoxes.h"

namespace kvds::mp4 {
namespace {

// Picks the way to read a node at compile time, in this order: its own Read with the anchor, its
// own Read without it, the generic walk over its children, or its plain fields. A container that
// defines Read therefore bypasses the generic walk unless it calls ReadChildren itself.
template <class Node>
void ReadNode(Node& node, Reader& in, const Anchor& anchor) {
    if constexpr (requires { node.Read(in, anchor); }) {
        node.Read(in, anchor);
    } else if constexpr (requires { node.Read(in); }) {
        node.Read(in);
    } else if constexpr (std::derived_from<Node, Container>) {
        ReadChildren(node, Node::Children, in, anchor);
    } else {
        in.Fields(node);
    }
}

// Mirrors ReadNode: a node's own Write comes first, then its children, then its fields.
template <class Node>
void WritePayload(Node& node, Writer& out) {
    if constexpr (requires { node.Write(out); }) {
        node.Write(out);
    } else if constexpr (std::derived_from<Node, Container>) {
        WriteChildren(node, Node::Children, out);
    } else {
        out.Fields(node);
    }
}

template <class Node>
void WriteNode(Node& node, BoxType type, Writer& out) {
    if constexpr (std::derived_from<Node, Leaf>) {
        // The original bytes include the header, so they replace the whole box and the type below
        // is not consulted. A changed field reaches the output only after DropOriginal.
        if (node.HasOriginal()) return out.Append(node.Original());
    }
    // A node may choose its own type, which then overrides the one in the table.
    if constexpr (requires { node.TypeToWrite(); }) type = node.TypeToWrite();
    out.Box(type, [&] { WritePayload(node, out); });
}

/// The handlers of a box whose node lives in the slot `Member` of its parent.
template <auto Member>
struct SlotHandlers;

// Takes the parent and node types from the member pointer, so a table entry needs to name only the
// member.
template <class Parent, class Node, Slot<Node> Parent::*Member>
struct SlotHandlers<Member> {
    // The cast is unchecked: a descriptor may only be used with a container of the type that its
    // member belongs to. The assignments of `Children` below have to keep to this.
    static Slot<Node>& Of(Container& parent) { return static_cast<Parent&>(parent).*Member; }

    // Create fails on a filled slot, which ReadChild rules out by calling Find first. In the
    // modify mode a leaf takes its bytes before it is parsed, so that an unchanged one is written
    // back as it was.
    static Node& Open(Container& parent, const Box& box, const Anchor& anchor) {
        Node& node = Create(Of(parent));
        if constexpr (std::derived_from<Node, Leaf>) {
            if (anchor.file.mode == MP4ModeModify) node.KeepOriginal(box);
        }
        return node;
    }

    // The type is lost here, so whoever asks by id has to cast back to the right node.
    static void* Find(Container& parent) { return Of(parent).get(); }

    static void Read(Container& parent, Box& box, const Anchor& anchor) {
        ReadNode(Open(parent, box, anchor), box.payload, anchor);
    }

    // The node is created in every mode, so Find reports it and a second box of the type is
    // ignored. In the metadata mode its fields keep their defaults.
    static void ReadUnlessMetadataOnly(Container& parent, Box& box, const Anchor& anchor) {
        Node& node = Open(parent, box, anchor);
        if (anchor.file.mode != MP4ModeMetadata) ReadNode(node, box.payload, anchor);
    }

    template <void (Node::*ReadForm)(Reader&)>
    static void ReadAs(Container& parent, Box& box, const Anchor& anchor) {
        (Open(parent, box, anchor).*ReadForm)(box.payload);
    }

    // An empty slot writes nothing, which lets WriteChildren call this for any entry of the table.
    static void Write(Container& parent, const BoxType& type, Writer& out) {
        if (Of(parent)) WriteNode(*Of(parent), type, out);
    }
};

template <auto Member, class Handlers = SlotHandlers<Member>>
constexpr BoxDescriptor InSlot(BoxType type, std::uint32_t id) {
    return {type, id, Handlers::Find, Handlers::Read, Handlers::Write};
}

/// A box that is never written from its node.
template <auto Member, class Handlers = SlotHandlers<Member>>
constexpr BoxDescriptor ReadOnly(BoxType type, std::uint32_t id) {
    // Without a write handler, Store keeps the bytes of the box in the modify mode, and changes to
    // the node do not reach the output.
    return {type, id, Handlers::Find, Handlers::Read, nullptr};
}

/// A table that stays empty in the metadata mode.
template <auto Member, class Handlers = SlotHandlers<Member>>
constexpr BoxDescriptor BulkTable(BoxType type, std::uint32_t id) {
    return {type, id, Handlers::Find, Handlers::ReadUnlessMetadataOnly, Handlers::Write};
}

/// A second form of a table, which shares the slot of the first.
template <auto Member, auto ReadForm, class Handlers = SlotHandlers<Member>>
constexpr BoxDescriptor OtherForm(BoxType type, std::uint32_t id) {
    // Both forms use the same Write instantiation. WriteChildren compares these pointers and so
    // writes the shared slot once.
    return {type, id, Handlers::Find, Handlers::template ReadAs<ReadForm>, Handlers::Write};
}

/// A box without a node: `Read` puts what it finds elsewhere in the file's records.
template <void (*Read)(Reader&, File&)>
constexpr BoxDescriptor NoSlot(BoxType type, std::uint32_t id, decltype(BoxDescriptor::write) write = nullptr) {
    // The lambda captures nothing and so converts to the plain function pointer of the descriptor.
    // With no Find, ReadChild cannot tell a repeated box and reads each one.
    const auto read = [](Container&, Box& box, const Anchor& anchor) { Read(box.payload, anchor.file); };
    return {type, id, nullptr, read, write};
}

// The brands fill the rest of the box: a payload of 20 bytes has 8 for the major brand and
// version, which leaves 12 for 3 brands.
void ReadFileType(Container& root, Box& box, const Anchor&) {
    MP4FileType& fileType = Create(static_cast<Root&>(root).fileType);
    box.payload.Fields(fileType.majorBrand, fileType.minorVersion);
    fileType.compatibleBrands = box.payload.Table<MP4FourCC>(box.payload.Remaining() / sizeof(MP4FourCC));
}

// Each `trak` adds a track, and the new anchor hands it to the nodes below.
void ReadTrack(Reader& in, File& file) {
    Track& track = file.AddTrack();
    ReadChildren(track, Track::Children, in, {file, &track});
}

// Writes all tracks in one call, so they stand together where the first `trak` was. A changed
// track of class MP4HandlerOther is left out; an unchanged one is still written.
void WriteTracks(Container& movie, const BoxType& type, Writer& out) {
    for (const auto& track : static_cast<Movie&>(movie).tracks) {
        const bool lacksHandlerType = track->changed && track->HandlerClass() == MP4HandlerOther;
        if (!lacksHandlerType) WriteNode(*track, type, out);
    }
}

// An empty list writes no box, so removing the last chapter also removes `chpl`.
void WriteChapters(Container& userData, const BoxType& type, Writer& out) {
    const auto* chapters = static_cast<UserData&>(userData).chapters;
    if (chapters && !chapters->empty()) out.Box(type, [&] { WriteChapterList(*chapters, out); });
}

/// The movie that was compressed is written plainly in its place.
void WriteNothing(Container&, const BoxType&, Writer&) {}

/// For a box that holds file positions inside the movie box, which a rewrite would move.
void RefuseModification(Reader&, File& file) {
    // Other modes pass over the box without reading it.
    Require(file.mode != MP4ModeModify, NotModifiable);
}

// Entries with this id have no Find, so FindChild returns null for it.
constexpr std::uint32_t NoId = 0;
constexpr BoxType UserMetadataType = NamedUuid("USMT");

// clang-format off
constexpr BoxDescriptor RootBoxes[] = {
    {"ftyp", MP4BoxFileType, SlotHandlers<&Root::fileType>::Find, ReadFileType, nullptr},
    InSlot<&Root::profile>(ProfileType, MP4BoxProfile),
    InSlot<&Root::movie>("moov", MP4BoxMovie),
    NoSlot<ReadMovieFragment>("moof", NoId),
};

// `cmov` needs a write handler that does nothing: with a null one, Store would carry the
// compressed bytes over. `mvex` has a null one and is carried over in just that way.
constexpr BoxDescriptor MovieBoxes[] = {
    InSlot<&Movie::header>("mvhd", MP4BoxMovieHeader),
    ReadOnly<&Movie::objectDescriptor>("iods", MP4BoxInitialObjectDescriptor),
    NoSlot<ReadCompressedMovie>("cmov", 0x080, WriteNothing),
    NoSlot<ReadMovieExtends>("mvex", 0x084),
    NoSlot<ReadTrack>("trak", NoId, WriteTracks),
    InSlot<&Movie::userMetadata>(UserMetadataType, MP4BoxUserMetadata),
    InSlot<&Movie::userData>("udta", MP4BoxUserData),
};

constexpr BoxDescriptor UserDataBoxes[] = {
    InSlot<&UserData::qzrm>("qzrm", MP4BoxQzrm),
    NoSlot<ReadChapterList>("chpl", 0x10B, WriteChapters),
    NoSlot<ReadOwnTags>("tags", 0x10C),
    NoSlot<ReadItemListMeta>("meta", 0x10D),
};

constexpr BoxDescriptor UserMetadataBoxes[] = {
    InSlot<&UserMetadata::mtdf>("MTDF", MP4BoxMtdf),
    InSlot<&UserMetadata::mtdt>("MTDT", MP4BoxMtdt),
};

// The missing write handler of `trex` keeps its node from being written inside `trak`.
constexpr BoxDescriptor TrackBoxes[] = {
    InSlot<&Track::header>("tkhd", 0x100),
    InSlot<&Track::reference>("tref", 0x101),
    InSlot<&Track::edit>("edts", 0x102),
    InSlot<&Track::media>("mdia", 0x103),
    ReadOnly<&Track::extends>("trex", 0x105),
    InSlot<&Track::userMetadata>(UserMetadataType, MP4BoxUserMetadata),
};

constexpr BoxDescriptor EditBoxes[] = {
    InSlot<&Edit::list>("elst", 0x200),
};

constexpr BoxDescriptor MediaBoxes[] = {
    InSlot<&Media::header>("mdhd", 0x201),
    InSlot<&Media::handler>("hdlr", 0x202),
    InSlot<&Media::information>("minf", 0x203),
};

constexpr BoxDescriptor MediaInformationBoxes[] = {
    InSlot<&MediaInformation::videoHeader>("vmhd", 0x400),
    InSlot<&MediaInformation::soundHeader>("smhd", 0x401),
    InSlot<&MediaInformation::hintHeader>("hmhd", 0x402),
    InSlot<&MediaInformation::nullHeader>("nmhd", 0x403),
    InSlot<&MediaInformation::dataInformation>("dinf", 0x40B),
    InSlot<&MediaInformation::sampleTable>("stbl", 0x40C),
};

constexpr BoxDescriptor DataInformationBoxes[] = {
    InSlot<&DataInformation::reference>("dref", 0x800),
};

// `stsz` and `stz2` share a slot, as do `stco` and `co64`; the first one found fills it and the
// other is ignored. `stsd` is parsed even in the metadata mode, unlike the bulk tables.
constexpr BoxDescriptor SampleTableBoxes[] = {
    InSlot<&SampleTable::description>("stsd", 0x801),
    BulkTable<&SampleTable::times>("stts", 0x802),
    BulkTable<&SampleTable::compositionOffsets>("ctts", 0x803),
    BulkTable<&SampleTable::sampleToChunk>("stsc", 0x804),
    BulkTable<&SampleTable::sizes>("stsz", 0x805),
    OtherForm<&SampleTable::sizes, &SampleSizes::ReadCompact>("stz2", 0x806),
    BulkTable<&SampleTable::chunkOffsets>("stco", 0x807),
    OtherForm<&SampleTable::chunkOffsets, &ChunkOffsets::ReadWide>("co64", 0x808),
    BulkTable<&SampleTable::syncSamples>("stss", 0x809),
    NoSlot<RefuseModification>("saio", NoId),
};
// clang-format on

}  // namespace

// Each table must match the container it is assigned to, because the handlers cast without a
// check. Being constant-initialized, the tables are ready before any dynamic initialization runs.
constinit const ChildTable Root::Children = RootBoxes;
constinit const ChildTable Movie::Children = MovieBoxes;
constinit const ChildTable UserData::Children = UserDataBoxes;
constinit const ChildTable UserMetadata::Children = UserMetadataBoxes;
constinit const ChildTable Track::Children = TrackBoxes;
constinit const ChildTable Edit::Children = EditBoxes;
constinit const ChildTable Media::Children = MediaBoxes;
constinit const ChildTable MediaInformation::Children = MediaInformationBoxes;
constinit const ChildTable DataInformation::Children = DataInformationBoxes;
constinit const ChildTable SampleTable::Children = SampleTableBoxes;

}  // namespace kvds::mp4
