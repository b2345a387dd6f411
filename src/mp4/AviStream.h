#pragma once

#include "mp4/Track.h"

namespace kvds::mp4 {

/// `avih`, as far as it is used.
struct AviMainHeader {
    void Read(Reader& in);

    bool hasIndex = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// One stream of an AVI file: what its `strl` list says, and the track that it becomes.
class AviStream {
public:
    explicit AviStream(Reader list);

    /// False for text, MIDI and other streams that get no track.
    bool IsUsable() const;

    /// The payload of its OpenDML `indx` chunk, if it has one.
    const std::optional<Reader>& OpenDmlIndex() const { return openDmlIndex_; }

    void CreateTrack(File& file, std::uint32_t trackId, const AviMainHeader& main);

    /// Appends a chunk as one sample; does nothing for a stream without a track.
    void AddChunk(std::uint64_t dataOffset, std::uint32_t size, bool keyFrame);

private:
    void ReadHeader(Reader& in);
    void DescribeVideo(SampleEntry& entry);
    void DescribeAudio(SampleEntry& entry);
    void AddStartDelay(std::uint32_t movieTimescale);

    MP4HandlerClass handlerClass_ = MP4HandlerOther;
    MP4FourCC codec_;
    bool disabled_ = false;
    std::uint32_t scale_ = 0;  ///< A sample lasts scale / rate seconds.
    std::uint32_t rate_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t length_ = 0;
    std::uint32_t sampleUnit_ = 0;  ///< Bytes per sample; 0 when each chunk is one.
    std::optional<std::string> name_;
    Reader format_;
    std::optional<Reader> openDmlIndex_;
    Track* track_ = nullptr;
};

}  // namespace kvds::mp4
