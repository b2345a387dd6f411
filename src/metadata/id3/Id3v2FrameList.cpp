/*
 * Holds the frames of one tag from parsing to serializing. Parse fills the list, callers look up,
 * add and remove frames, and Serialize turns what is left into bytes. The list owns the frames and
 * hands out plain pointers, which stay valid while it grows but not once their frame is removed or
 * dropped by Serialize.
 */
#include "metadata/id3/Id3v2FrameList.h"

#include <algorithm>

namespace kvds {

bool CId3v2FrameList::Parse(CId3v2Input& in, const Id3v2Header& tag, bool managedOnly) {
    for (std::size_t count = 0; in.Remaining() > 0; ++count) {
        const ByteSpan next = in.Peek(1);
        if (next.empty()) return false;
        // Peek does not move the cursor, so it stays on this zero and the caller can examine the
        // padding from its start.
        if (next.front() == 0) break;

        // The tag's version must be a known one, or there is no frame to parse into.
        auto frame = CreateFrame(tag);
        // The count includes frames that are then dropped for having no data.
        if (count == MaxCount || !frame->Parse(in, managedOnly)) return false;
        if (frame->GetDataSize() > 0) frames_.push_back(std::move(frame));
    }
    return true;
}

std::vector<std::uint8_t> CId3v2FrameList::Serialize() {
    std::erase_if(frames_, [](const auto& frame) {
        return frame->GetFlag(CId3v2Frame::TagAlterPreservation) && !frame->IsManaged();
    });

    std::size_t size = 0;
    for (const auto& frame : frames_) size += frame->GetTotalSize();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    for (const auto& frame : frames_) {
        // A managed frame was kept despite this flag, which is cleared.
        frame->SetFlag(CId3v2Frame::TagAlterPreservation, false);
        frame->WriteTo(bytes);
    }
    return bytes;
}

bool CId3v2FrameList::IsModified() const {
    return isModified_ || std::ranges::any_of(frames_, &CId3v2Frame::IsModified);
}

std::vector<CId3v2Frame*> CId3v2FrameList::FindAll(Id3FrameId id) const {
    std::vector<CId3v2Frame*> found;
    for (const auto& frame : frames_) {
        if (id.Matches(frame->GetId())) found.push_back(frame.get());
    }
    return found;
}

CId3v2Frame* CId3v2FrameList::Add(std::unique_ptr<CId3v2Frame> frame) {
    isModified_ = true;
    return frames_.emplace_back(std::move(frame)).get();
}

void CId3v2FrameList::Remove(const CId3v2Frame* frame) {
    isModified_ |= std::erase_if(frames_, [&](const auto& held) { return held.get() == frame; }) > 0;
}

bool CId3v2FrameList::Absorb(CId3v2FrameList& other) {
    // Nothing moves until every frame has been compared, so a refusal leaves both lists as they
    // were.
    std::vector<std::unique_ptr<CId3v2Frame>*> missing;
    for (auto& frame : other.frames_) {
        // Looks only at frames already here: two comments in the other list are both taken if this
        // one has none.
        const auto namesakes = FindAll({frame->GetId(), {}});
        if (namesakes.empty()) {
            missing.push_back(&frame);
        } else if (std::ranges::none_of(namesakes, [&](const CId3v2Frame* held) { return held->IsSameAs(*frame); })) {
            return false;
        }
    }
    for (auto* frame : missing) Add(std::move(*frame));
    other.frames_.clear();
    return true;
}

}  // namespace kvds
