/*
 * Reads the AVC decoder configuration into fields and one buffer of raw parameter sets, and writes
 * it back by splitting that buffer at sequenceSetBytes, so the counts, the split point and the
 * buffer must change together.
 */
#include "mp4/CodecConfigurations.h"

namespace kvds::mp4 {
namespace {

// The other bits of these two bytes are reserved and set.
constexpr std::uint8_t LengthSizeMask = 0x03;
constexpr std::uint8_t SequenceSetCountMask = 0x1F;

void AppendParameterSets(Reader& in, unsigned count, Bytes& sets) {
    for (; count > 0; --count) {
        // The length is peeked through a copy of the reader, so Take still starts at the prefix
        // and keeps it with the set: a length of 5 takes 7 bytes.
        const std::uint16_t length = Reader(in).U16();
        const Bytes set = in.Take(sizeof length + length);
        sets.insert(sets.end(), set.begin(), set.end());
    }
}

}  // namespace

void AvcConfiguration::Read(Reader& in) {
    in.Fields(version, profile, compatibility, level);
    lengthSizeMinusOne = in.U8() & LengthSizeMask;
    sequenceSetCount = in.U8() & SequenceSetCountMask;
    AppendParameterSets(in, sequenceSetCount, parameterSets);
    sequenceSetBytes = parameterSets.size();
    pictureSetCount = in.U8();
    AppendParameterSets(in, pictureSetCount, parameterSets);
}

void AvcConfiguration::Write(Writer& out) const {
    out.Fields(version, profile, compatibility, level);
    out.U8(lengthSizeMinusOne | ~LengthSizeMask);
    out.U8(sequenceSetCount | ~SequenceSetCountMask);
    out.Append(std::span(parameterSets).first(sequenceSetBytes));
    out.U8(pictureSetCount);
    out.Append(std::span(parameterSets).subspan(sequenceSetBytes));
}

}  // namespace kvds::mp4
