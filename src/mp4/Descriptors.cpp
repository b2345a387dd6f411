/*
 * Reads and writes the nested descriptors of an esds box, each a tag byte, a variable-length size
 * and content. EsDescriptor::Read goes straight through the source: the outer descriptor, then the
 * decoder configuration, then the sync-layer one, in that order. Writing works from the inside
 * out, since a size stands in front of its content: a level is built in a Writer of its own and
 * then wrapped by WriteDescriptor.
 */
#include "mp4/Descriptors.h"

#include <bit>

#include "mp4/Error.h"

namespace kvds::mp4 {
namespace {

// A length is up to four bytes of seven bits, all but the last with the top bit set.
constexpr unsigned MaxLengthBytes = 4;
constexpr unsigned LengthBits = 7;
constexpr std::uint8_t LengthMask = 0x7F;
constexpr std::uint8_t LengthGoesOn = 0x80;

// The flags byte of an ES descriptor.
constexpr std::uint8_t HasDependency = 0x80;
constexpr std::uint8_t HasUrl = 0x40;
constexpr std::uint8_t HasOcrStream = 0x20;
constexpr std::uint8_t PriorityMask = 0x1F;

// The stream-type byte of a decoder configuration.
constexpr unsigned StreamTypeShift = 2;
constexpr std::uint8_t UpStream = 0x02;
constexpr std::uint8_t ReservedBit = 0x01;

constexpr std::uint32_t DecoderConfigFixedSize = 13;

void WriteDescriptor(DescriptorTag tag, const Bytes& content, Writer& out) {
    const std::size_t length = content.size();
    Require(length >> LengthBits * MaxLengthBytes == 0, MP4Missing);
    out.U8(tag);
    // Leading groups that would be zero are left out: a length of 200 becomes 0x81 0x48, and 100
    // just 0x64.
    for (unsigned shift = LengthBits * (MaxLengthBytes - 1); shift > 0; shift -= LengthBits) {
        if (length >> shift != 0) out.U8(length >> shift | LengthGoesOn);
    }
    out.U8(length & LengthMask);
    out.Append(content);
}

}  // namespace

// 0x81 0x48 gives 1 << 7 | 72 = 200. Reading stops after the fourth byte even if its top bit is
// set, so the result stays below 2^28.
std::uint32_t ReadDescriptorLength(Reader& in) {
    std::uint32_t length = 0;
    for (unsigned i = 0; i < MaxLengthBytes; ++i) {
        const std::uint8_t byte = in.U8();
        length = length << LengthBits | (byte & LengthMask);
        if (!(byte & LengthGoesOn)) break;
    }
    return length;
}

std::uint32_t EnterDescriptor(Reader& in, DescriptorTag expected) {
    // A failed read is let through, so that it is not reported as a malformed file.
    Require(in.U8() == expected || in.Failed(), MP4Malformed);
    return ReadDescriptorLength(in);
}

void SlConfig::Read(Reader& in) {
    predefined = in.U8();
    if (predefined == Custom) {
        in.Fields(flags, timeStampResolution, ocrResolution, timeStampLength, ocrLength, accessUnitLength,
                  instantBitRateLength, sequenceLengths);
    } else if (predefined == NullHeader) {
        timeStampResolution = 1000;
        timeStampLength = 32;
    } else if (predefined == ForMp4) {
        flags = TimeStamps;
    }
    if (flags & HasDuration) in.Fields(timeScale, accessUnitDuration, compositionUnitDuration);

    // The start times are read only at widths of 8, 16, 32 or 64 bits; at any other width they
    // keep their values.
    const bool machineWidth = timeStampLength >= 8 && timeStampLength <= 64 && std::has_single_bit(timeStampLength);
    if (!(flags & TimeStamps) && machineWidth) {
        in.Number(startDecodingTimeStamp, timeStampLength / 8);
        in.Number(startCompositionTimeStamp, timeStampLength / 8);
    }
}

void EsDescriptor::Read(Reader& in) {
    in.Fields(full);
    EnterDescriptor(in, EsDescriptorTag);
    esId = in.U16();
    const std::uint8_t flags = in.U8();
    priority = flags & PriorityMask;
    if (flags & HasDependency) dependsOnEsId = in.U16();
    if (flags & HasUrl) url = in.Text(in.U8());
    if (flags & HasOcrStream) ocrEsId = in.U16();
    ReadDecoderConfig(in);
    EnterDescriptor(in, SlConfigTag);
    slConfig.Read(in);
}

void EsDescriptor::ReadDecoderConfig(Reader& in) {
    const std::uint32_t length = EnterDescriptor(in, DecoderConfigTag);
    // Lets the reader land right behind this descriptor, whatever was read of it: further
    // descriptors inside are skipped, and reading beyond a short one is undone.
    const std::uint64_t end = in.Position() + length;
    objectType = in.U8();
    const std::uint8_t typeByte = in.U8();
    streamType = typeByte >> StreamTypeShift;
    upStream = typeByte & UpStream;
    rates.Read(in);
    // The rates read above then ran past the end of the descriptor, so their place in the source
    // is forgotten.
    if (length < DecoderConfigFixedSize) rates.position.reset();
    if (length > DecoderConfigFixedSize && in.U8() == DecoderSpecificInfoTag) {
        decoderSpecificInfo = in.Take(ReadDescriptorLength(in));
    }
    in.SeekTo(end);
}

void EsDescriptor::Write(Writer& out) {
    // Of the sync-layer configuration only the predefined byte is written below, so a custom one
    // would lose its fields.
    Require(slConfig.predefined == SlConfig::ForMp4, MP4Missing);
    Writer content;
    content.U16(esId);
    // The flags follow from which optionals are filled, and must agree with the fields written
    // next.
    content.U8((dependsOnEsId ? HasDependency : 0) | (url ? HasUrl : 0) | (ocrEsId ? HasOcrStream : 0) | priority);
    if (dependsOnEsId) content.U16(*dependsOnEsId);
    if (url) {
        content.U8(url->size());
        content.Append(*url);
    }
    if (ocrEsId) content.U16(*ocrEsId);
    WriteDescriptor(DecoderConfigTag, EncodeDecoderConfig(), content);
    WriteDescriptor(SlConfigTag, {slConfig.predefined}, content);

    out.Fields(full);
    WriteDescriptor(EsDescriptorTag, content.Release(), out);
}

Bytes EsDescriptor::EncodeDecoderConfig() {
    Writer out;
    out.U8(objectType);
    // A stream type of 5 that is not upstream gives 5 << 2 | 1 = 0x15.
    out.U8(streamType << StreamTypeShift | (upStream ? UpStream : 0) | ReservedBit);
    out.Fields(rates);
    if (!decoderSpecificInfo.empty()) WriteDescriptor(DecoderSpecificInfoTag, decoderSpecificInfo, out);
    return out.Release();
}

}  // namespace kvds::mp4
