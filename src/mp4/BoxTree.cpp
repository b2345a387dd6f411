/*
 * Reads a container's boxes through its table of descriptors and writes them back. In the modify
 * mode ReadChildren also records each child in `stored`, as a descriptor or as bytes, and
 * WriteChildren replays that record before it adds boxes that are new.
 */
#include "mp4/BoxTree.h"

#include "mp4/File.h"

namespace kvds::mp4 {
namespace {

// A container has room for one trailer, so a second non-empty one is an error.
void StoreTrailer(Container& parent, Bytes bytes) {
    if (bytes.empty()) return;
    Require(parent.trailer.empty(), MP4Malformed);
    parent.trailer = std::move(bytes);
}

void Store(Container& parent, const Box& box, const BoxDescriptor* descriptor) {
    if (box.openEnded) {
        // A known box has to state a size that fits, as its node may be written anew with others
        // behind it.
        Require(!descriptor, MP4Malformed);
        StoreTrailer(parent, box.Copy());  // stays last, or it would swallow a box added after it
    } else if (descriptor && descriptor->write) {
        parent.stored.push_back({descriptor, {}});
    } else {
        parent.stored.push_back({nullptr, box.Copy()});
    }
}

}  // namespace

void Leaf::KeepOriginal(const Box& box) {
    Require(!box.openEnded, MP4Malformed);
    original_ = box.Copy();
    originalStart_ = box.start;
}

// Does nothing unless the replacement lies wholly within the original. With a start of 100 and 20
// bytes, 4 bytes fit at 116 but not at 117.
void Leaf::Patch(std::uint64_t position, const Bytes& replacement) {
    if (position < originalStart_ || position - originalStart_ + replacement.size() > original_.size()) return;
    std::ranges::copy(replacement, &original_[static_cast<std::size_t>(position - originalStart_)]);
}

const BoxDescriptor* ReadChild(Container& parent, ChildTable table, Box box, const Anchor& anchor) {
    const auto descriptor = std::ranges::find(table, box.type, &BoxDescriptor::type);
    if (descriptor == table.end()) return nullptr;
    // Boxes without a Find, such as `trak`, may repeat.
    if (descriptor->find && descriptor->find(parent)) return nullptr;  // the first box of a type wins
    descriptor->read(parent, box, anchor);
    return &*descriptor;
}

void ReadChildren(Container& parent, ChildTable table, Reader& in, const Anchor& anchor) {
    const bool modifying = anchor.file.mode == MP4ModeModify;
    while (const auto box = NextBox(in)) {
        const BoxDescriptor* descriptor = ReadChild(parent, table, *box, anchor);
        if (modifying) Store(parent, *box, descriptor);
    }
    if (!modifying) return;
    // A read error also ends the loop, and taking it for the end of the boxes would lose data.
    Require(!in.Failed(), MP4IoError);
    StoreTrailer(parent, in.Rest());
}

void WriteChildren(Container& parent, ChildTable table, Writer& out) {
    // A handler runs once: it may serve two types (`stco`, `co64`) or write many boxes (`trak`).
    std::vector<decltype(BoxDescriptor::write)> done;
    const auto writeOnce = [&](const BoxDescriptor& descriptor) {
        if (!descriptor.write || std::ranges::find(done, descriptor.write) != done.end()) return;
        done.push_back(descriptor.write);
        descriptor.write(parent, descriptor.type, out);
    };

    for (const auto& [descriptor, bytes] : parent.stored) {
        if (descriptor) writeOnce(*descriptor);
        // Empty for a child with a descriptor, so this adds only carried-over boxes.
        out.Append(bytes);
    }
    // Entries already served above are skipped, which leaves the nodes created since reading.
    std::ranges::for_each(table, writeOnce);
    out.Append(parent.trailer);
}

void* FindChild(Container* parent, ChildTable table, std::uint32_t id) {
    const auto descriptor = std::ranges::find(table, id, &BoxDescriptor::id);
    return parent && descriptor != table.end() && descriptor->find ? descriptor->find(*parent) : nullptr;
}

}  // namespace kvds::mp4
