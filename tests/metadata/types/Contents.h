#pragma once

// Pieces of the files that these tests put together.

#include "foundation/text/Text.h"
#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {

inline Bytes Fixture(const std::wstring& name) {
    return ReadBytes(FixturePath(L"types\\" + name));
}

inline Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Bytes Repeat(const Bytes& piece, int times) {
    Bytes bytes;
    while (times-- > 0) bytes = std::move(bytes) + piece;
    return bytes;
}

/// Cut to the size, or filled up with zeros.
inline Bytes Resized(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

/// Silent MPEG-1 frames at 48 kHz: layer III at 128 and 64 kbit/s, and layer II at 64 kbit/s.
inline const Bytes Layer3Frame = Resized({0xFF, 0xFB, 0x94, 0x00}, 384);
inline const Bytes SmallLayer3Frame = Resized({0xFF, 0xFB, 0x54, 0x00}, 192);
inline const Bytes Layer2Frame = Resized({0xFF, 0xFD, 0x44, 0x00}, 192);

/// The data in the sectors of a Video CD's ".DAT" file.
inline Bytes InCdxaSectors(const Bytes& data) {
    constexpr std::size_t PayloadSize = 2324;
    Bytes file = Resized(ToBytes("RIFFsizeCDXA"), 44);
    for (std::size_t start = 0; start < data.size(); start += PayloadSize) {
        const Bytes payload(data.begin() + start, data.begin() + std::min(start + PayloadSize, data.size()));
        file = std::move(file) + Bytes(24, 0xAA) + Resized(payload, PayloadSize) + Bytes(4, 0xBB);
    }
    return file;
}

}  // namespace kvds::test
