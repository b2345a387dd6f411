#pragma once

#include <guiddef.h>

namespace kvds {

/// The library's own keys for what an ASF header tells. They differ in their first field only.
constexpr GUID MakeAsfKey(unsigned long number) {
    return {number, 0x0711, 0x4866, {0xB9, 0x6D, 0x0A, 0xE8, 0xE8, 0x92, 0x64, 0x88}};
}

/// For IAsfHeaderParser::GetProperty. Times are in whole seconds, rates in bits per second.
namespace AsfKey {
inline constexpr GUID PlayingTime = MakeAsfKey(0x00);
inline constexpr GUID SendingTime = MakeAsfKey(0x01);
inline constexpr GUID MaxBitRate = MakeAsfKey(0x02);
inline constexpr GUID AverageBitRate = MakeAsfKey(0x03);
inline constexpr GUID AudioStreamCount = MakeAsfKey(0x04);
inline constexpr GUID VideoStreamCount = MakeAsfKey(0x05);
inline constexpr GUID Title = MakeAsfKey(0x06);
inline constexpr GUID Author = MakeAsfKey(0x07);
inline constexpr GUID Copyright = MakeAsfKey(0x08);
inline constexpr GUID Description = MakeAsfKey(0x09);
inline constexpr GUID Rating = MakeAsfKey(0x0A);
inline constexpr GUID TrackNumber = MakeAsfKey(0x0B);
inline constexpr GUID Genre = MakeAsfKey(0x0C);
inline constexpr GUID AlbumTitle = MakeAsfKey(0x0D);
inline constexpr GUID CollectionId = MakeAsfKey(0x10);
inline constexpr GUID ContentId = MakeAsfKey(0x11);
inline constexpr GUID DvrFileVersion = MakeAsfKey(0x12);
inline constexpr GUID Year = MakeAsfKey(0x13);
inline constexpr GUID Director = MakeAsfKey(0x14);
inline constexpr GUID Composer = MakeAsfKey(0x15);
}  // namespace AsfKey

/// For IAsfStreamInfo::GetProperty.
namespace AsfStreamKey {
inline constexpr GUID Type = MakeAsfKey(0x10001);
inline constexpr GUID Width = MakeAsfKey(0x10100);
inline constexpr GUID Height = MakeAsfKey(0x10101);
inline constexpr GUID SamplingRate = MakeAsfKey(0x10200);
inline constexpr GUID Channels = MakeAsfKey(0x10201);
inline constexpr GUID BitsPerSample = MakeAsfKey(0x10202);
inline constexpr GUID BitRate = MakeAsfKey(0x10203);
}  // namespace AsfStreamKey

/// Values of AsfStreamKey::Type.
namespace AsfStreamType {
inline constexpr GUID Audio{0xF8699E40, 0x5B4D, 0x11CF, {0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B}};
inline constexpr GUID Video{0xBC19EFC0, 0x5B4D, 0x11CF, {0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B}};
}  // namespace AsfStreamType

}  // namespace kvds
