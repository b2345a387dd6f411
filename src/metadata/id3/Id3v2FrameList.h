#pragma once

#include "metadata/id3/Id3v2Frame.h"

namespace kvds {

/// Owns the frames of a tag, in their order.
class CId3v2FrameList {
public:
    /// Far more than a real tag has. Without a limit, one of tiny frames would take many times its size in memory.
    static constexpr std::size_t MaxCount = 10'000;

    /// Parses frames up to the padding or the end. It keeps none without data, and with `managedOnly` no others.
    bool Parse(CId3v2Input& in, const Id3v2Header& tag, bool managedOnly);
    /// The frames as they are to stand in a changed tag; those that ask to be discarded then are gone for good.
    std::vector<std::uint8_t> Serialize();

    std::size_t GetCount() const { return frames_.size(); }
    /// Whether a frame was added, removed or given a text.
    bool IsModified() const;

    std::vector<CId3v2Frame*> FindAll(Id3FrameId id) const;
    CId3v2Frame* Add(std::unique_ptr<CId3v2Frame> frame);
    void Remove(const CId3v2Frame* frame);

    /// Takes the other's frames, all or none: none when one of them differs from a frame of the same name here.
    bool Absorb(CId3v2FrameList& other);

private:
    std::vector<std::unique_ptr<CId3v2Frame>> frames_;
    bool isModified_ = false;
};

}  // namespace kvds
