#pragma once

/// The engine that reads and writes the children of any container, driven by the tables in BoxTables.cpp.
///
/// A file that is being modified must come back with nothing lost, so in that mode the tree also keeps the bytes it was
/// read from: a leaf keeps its own, a container those of the children that have no node.

#include <memory>
#include <span>

#include "mp4/Box.h"
#include "mp4/Error.h"
#include "mp4/Writer.h"

namespace kvds::mp4 {

class File;
struct BoxDescriptor;

/// What a box is read into: the file and, inside a `trak`, the track.
struct Anchor {
    File& file;
    Track* track = nullptr;
};

/// The base of a node without children. One that keeps its original bytes is written from them, not from its fields.
class Leaf {
public:
    void KeepOriginal(const Box& box);
    const Bytes& Original() const { return original_; }
    bool HasOriginal() const { return !original_.empty(); }

    /// Changes the original bytes, if any, at what was their position in the source.
    void Patch(std::uint64_t position, const Bytes& replacement);

protected:
    /// To be called by whatever changes a field.
    void DropOriginal() { original_.clear(); }

private:
    Bytes original_;
    std::uint64_t originalStart_ = 0;
};

/// The base of a node with children. Each derived type has a slot per child and a ChildTable named `Children`.
struct Container {
    /// A child as the file had it: the descriptor that writes it, or else its bytes.
    struct StoredChild {
        const BoxDescriptor* descriptor;
        Bytes bytes;
    };

    std::vector<StoredChild> stored;
    Bytes trailer;  ///< What followed the last box, such as the zeros that end QuickTime user data.
};

template <class Node>
using Slot = std::unique_ptr<Node>;

/// Fills an empty slot with a node that holds its defaults.
template <class Node>
Node& Create(Slot<Node>& slot) {
    Require(!slot, MP4AlreadyExists);
    slot = std::make_unique<Node>();
    return *slot;
}

template <class Node>
Node& FindOrCreate(Slot<Node>& slot) {
    return slot ? *slot : Create(slot);
}

struct BoxDescriptor {
    BoxType type;
    std::uint32_t id;

    /// The node in the box's slot, or null. No handler: the box has no slot.
    void* (*find)(Container& parent);
    void (*read)(Container& parent, Box& box, const Anchor& anchor);

    /// Writes the whole box, if there is one. No handler: the box is carried over as it was read.
    void (*write)(Container& parent, const BoxType& type, Writer& out);
};

using ChildTable = std::span<const BoxDescriptor>;

/// Reads one child and returns its descriptor. Returns null for a box that is not in the table or whose slot is taken.
const BoxDescriptor* ReadChild(Container& parent, ChildTable table, Box box, const Anchor& anchor);

void ReadChildren(Container& parent, ChildTable table, Reader& in, const Anchor& anchor);

/// Writes the children that came from the file in their order, then the others in that of the table.
void WriteChildren(Container& parent, ChildTable table, Writer& out);

/// The node of the child with that id, or null.
void* FindChild(Container* parent, ChildTable table, std::uint32_t id);

}  // namespace kvds::mp4
