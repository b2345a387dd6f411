#pragma once

#include <string_view>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/StreamWrapper.h"
#include "metadata/engine/MetaDataKeys.h"

namespace kvds {

/// Whether the major brand of a file type box names a still picture, which comes in boxes as MP4 does.
bool IsStillImageBrand(std::string_view brand);

enum class BoxedContent { None, Media, StillPicture };

/// What the boxes that the content begins with hold, as the first of them tell: MP4 or QuickTime media, a still picture
/// by its major brand, or neither. The stream stands at `start`, and is left anywhere.
BoxedContent FindBoxedContent(CStreamWrapper stream, std::uint64_t start);

/// Recognises a family of formats from a bounded window of a stream. A sniffer has no state.
class CMimeSniffer {
public:
    /// Adds the MIME types that the content may have, and leaves the stream where it stood. A stream that fails is
    /// not recognised.
    bool Sniff(IStream* stream, CMetaDataKeySet& mimeTypes) const;

protected:
    ~CMimeSniffer() = default;

    /// The stream stands at `start` and may be left anywhere. Empty for content that is not recognised.
    virtual CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const = 0;
};

/// The formats that have a signature in their first 16 bytes.
class CMagicTableSniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

/// MP4 and QuickTime.
class CMp4Sniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

/// MPEG transport streams, program streams, also those of a Video CD, and bare video.
class CMpegVideoSniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

/// Runs of MPEG audio or ADTS frames.
class CMpegAudioSniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

class CAc3Sniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

/// Windows Media audio, video and recorded television.
class CAsfSniffer final : public CMimeSniffer {
    CMetaDataKeySet Recognize(CStreamWrapper& stream, std::uint64_t start) const override;
};

}  // namespace kvds
