#pragma once

#include "metadata/id3/Id3v2FrameList.h"

namespace kvds {

/// One ID3v2.2, 2.3 or 2.4 tag in memory. It keeps the version that it was read in; a new one is ID3v2.3.
class CId3v2Tag {
public:
    /// Of what follows the header.
    static constexpr std::size_t MaxSize = 16 << 20;

    enum class Purpose {
        /// Only the managed frames are read.
        Scan,
        /// All is read, and a tag is refused when writing it back would lose any of its bytes but padding.
        Rewrite
    };

    /// Reads the tag whose header is at the offset. After a failure the object is of no use.
    bool Read(const CStreamWrapper& stream, std::uint64_t offset, Purpose purpose);

    std::uint8_t GetVersion() const { return header_.version; }
    /// Of header and body as they were read.
    std::size_t GetTotalSize() const { return Id3v2HeaderSize + header_.size; }
    bool HasFooter() const { return header_.flags & Id3v2Header::Footer; }
    std::size_t GetFrameCount() const { return frames_.GetCount(); }
    bool IsModified() const { return frames_.IsModified(); }

    // These give NULL when there is no such frame, else the first. A comment is a comment frame without a description
    // (CId3v2Frame::IsPlainComment); those with one hold other programs' data and are never the comment.
    CId3v2Frame* FindFrame(Id3FrameId id) const;
    CId3v2Frame* FindCommentByLanguage(std::string_view language) const;
    /// The comment in the user's language, else in English, else in any.
    CId3v2Frame* FindPreferredComment() const;

    /// The new frame has no data yet.
    CId3v2Frame* AddFrame(Id3FrameId id);
    void RemoveFrame(const CId3v2Frame* frame) { frames_.Remove(frame); }
    /// Takes all the other tag's frames, or none when they cannot all stand in this one as they are.
    bool Absorb(CId3v2Tag& other);

    /// Serializes the frames as they are now, and gives the size of the tag without padding.
    std::size_t GetRequiredSize();
    /// Gives what GetRequiredSize last serialized as a tag of that size, without extended header and footer.
    HRESULT Write(std::size_t totalSize, std::vector<std::uint8_t>& out) const;

private:
    bool SkipExtendedHeader(CId3v2Input& in) const;
    std::vector<CId3v2Frame*> FindComments() const;

    Id3v2Header header_;
    CId3v2FrameList frames_;
    std::vector<std::uint8_t> serialized_;
};

}  // namespace kvds
