#pragma once

#include <array>
#include <memory>
#include <string>

#include "metadata/id3/Id3v2Format.h"
#include "metadata/id3/Id3v2Input.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {

/// The two names of a frame: that of ID3v2.3 and 2.4, and that of ID3v2.2.
struct Id3FrameId {
    std::string_view name;
    std::string_view shortName;

    constexpr bool Matches(std::string_view id) const { return id == name || id == shortName; }
};

/// The frames that the library reads and writes.
namespace Id3Frame {
inline constexpr Id3FrameId Album{"TALB", "TAL"};
inline constexpr Id3FrameId Title{"TIT2", "TT2"};
inline constexpr Id3FrameId Artist{"TPE1", "TP1"};
inline constexpr Id3FrameId ContentType{"TCON", "TCO"};
inline constexpr Id3FrameId Composer{"TCOM", "TCM"};
inline constexpr Id3FrameId Track{"TRCK", "TRK"};
inline constexpr Id3FrameId Year{"TYER", "TYE"};
/// ID3v2.4 keeps the year here.
inline constexpr Id3FrameId RecordingTime{"TDRC", {}};
inline constexpr Id3FrameId Length{"TLEN", "TLE"};
inline constexpr Id3FrameId Comment{"COMM", "COM"};

inline constexpr Id3FrameId Managed[] = {Album, Title, Artist,        ContentType, Composer,
                                         Track, Year,  RecordingTime, Length,      Comment};
}  // namespace Id3Frame

/// One frame of a tag. Until its text or a flag is set, it is written back byte for byte.
class CId3v2Frame {
public:
    enum Flag {
        /// Asks to be discarded when the tag changes.
        TagAlterPreservation,
        FileAlterPreservation,
        ReadOnly,
        Compression,
        Encryption,
        GroupingIdentity,
        Unsynchronisation,
        DataLengthIndicator,
        FlagCount
    };

    virtual ~CId3v2Frame() = default;

    /// With `managedOnly`, passes over the data of a frame that is not managed, which then has none; nor has a frame
    /// of size 0, which holds no value.
    bool Parse(CId3v2Input& in, bool managedOnly);
    void WriteTo(std::vector<std::uint8_t>& out) const;

    /// The major version of its tag.
    std::uint8_t GetVersion() const { return layout_.version; }
    const std::string& GetId() const { return id_; }
    void SetId(Id3FrameId id);
    bool IsManaged() const;
    bool IsModified() const { return isModified_; }
    bool IsSameAs(const CId3v2Frame& other) const;

    std::size_t GetDataSize() const { return data_.size(); }
    std::size_t GetTotalSize() const { return layout_.HeaderSize() + GetDataSize(); }

    bool KnowsFlag(Flag flag) const { return layout_.flagBits[flag] != 0; }
    bool GetFlag(Flag flag) const { return flags_ & layout_.flagBits[flag]; }
    /// Does nothing when the version does not know the flag.
    void SetFlag(Flag flag, bool value);
    bool HasOnlyKnownFlags() const;

    /// The data, resynchronised and without the bytes that flags put in front. Nothing when compressed or encrypted.
    std::vector<std::uint8_t> GetContent() const;

    // What cannot be decoded is empty.
    CWideString GetText() const;
    std::string GetLanguage() const;
    CWideString GetCommentDescription() const;
    CWideString GetCommentText() const;
    /// A comment frame whose description is there and empty: the comment that users see. Players keep their own data
    /// in comment frames that they name by a description.
    bool IsPlainComment() const;

    /// A comment keeps its language and description; a new one is in the user's language.
    void SetText(const CWideString& text);

protected:
    struct Layout {
        std::uint8_t version;
        /// Of the identifier, and of the size too.
        std::size_t fieldWidth;
        std::size_t flagsWidth;
        std::array<std::uint16_t, FlagCount> flagBits;

        constexpr std::size_t HeaderSize() const { return 2 * fieldWidth + flagsWidth; }
    };

    explicit CId3v2Frame(const Layout& layout) : layout_(layout) {}

    virtual std::uint32_t DecodeSize(std::uint32_t stored) const { return stored; }
    virtual std::uint32_t EncodeSize(std::uint32_t size) const { return size; }
    /// The version's last word on new data.
    virtual void FinishData(std::vector<std::uint8_t>& /*data*/) {}

private:
    struct Comment {
        std::string language;
        CWideString description;
        CWideString text;
        /// Whether the description ends within the frame, in an encoding that is known: else what it says is unknown.
        bool isDescriptionKnown = false;
    };

    bool IsOpaque() const { return GetFlag(Compression) || GetFlag(Encryption); }
    Comment ParseComment() const;
    std::vector<std::uint8_t> BuildText(const CWideString& text) const;
    std::vector<std::uint8_t> BuildComment(const CWideString& text) const;

    const Layout& layout_;
    std::string id_;
    std::uint16_t flags_ = 0;
    std::vector<std::uint8_t> data_;
    bool isModified_ = false;
};

/// An empty frame for a tag with that header; NULL when its version is unknown.
std::unique_ptr<CId3v2Frame> CreateFrame(const Id3v2Header& tag);

}  // namespace kvds
