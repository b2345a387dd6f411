#include "metadata/mime/FormatNames.h"

#include <algorithm>
#include <initializer_list>

namespace kvds {
namespace {

/// Four characters as the little-endian number that they are in a file.
struct FourCC {
    consteval FourCC(const char (&text)[5]) : code(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24) {}

    std::uint32_t code;
};

template <class Code>
struct NamedFormat {
    const wchar_t* name;
    std::initializer_list<Code> codes;
};

/// The media subtype that stands for a WAVE format tag or a four-character code.
constexpr GUID Subtype(std::uint32_t code) {
    return {code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

/// The subtypes of the audio in MPEG-2 streams differ in their first field only.
constexpr GUID Mpeg2Subtype(std::uint32_t first) {
    return {first, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
}

// Callers and stored metadata match on these names, so a code keeps the one that it has, apt or not.
constexpr NamedFormat<FourCC> VideoFormats[] = {
    {L"MPEG1", {"MPEG"}},
    {L"MPEG2", {"MP2T"}},
    {L"MPEG4_P2", {"MP42", "MP43", "MP4S", "MP4T", "MP4V", "QZIG"}},
    {L"MPEG4_H263", {"D263", "i263", "ILVR", "H263", "L263", "M263", "VDOW", "VIVO", "x263"}},
    {L"MPEG4_H264", {"davc", "SVQ3", "H264", "X264"}},
    {L"DIVX", {"DIV3", "DIV4", "DIV5", "DIVX", "divx", "DM4V", "DX50", "SAN3"}},
    {L"XVID", {"XVID"}},
    {L"MJPEG", {"mJPG", "MJPG"}},
    {L"WMV", {"WMV1", "WMV2", "WMV3"}},
    {L"UNCOMPRESSED",
     {"\0\0\0\0", "CMYK", "CPLA", "IRAW", "raw ", "RGBT", "SP40", "V210", "Y411", "Y41P", "Y444", "Y8  ", "YUVP",
      "YUY2", "YV16", "YV92"}},
    {L"DVSD", {"dvsd"}},
    {L"INTEL_INDEO", {"IAN ", "IR21", "IV30", "IV31", "IV32", "IV33", "IV34", "IV35", "IV36", "IV37", "IV38", "IV39",
                      "IV40", "IV41", "IV42", "IV43", "IV44", "IV45", "IV46", "IV47", "IV48", "IV49", "IV50"}},
    {L"CINEPAK", {"CVID"}},
};

constexpr NamedFormat<GUID> AudioFormats[] = {
    {L"AC3", {Mpeg2Subtype(0xE06D802C), Subtype(0x0092), Subtype(0x0241), Subtype(0x2000)}},
    {L"MPEG", {Mpeg2Subtype(0xE06D802B), Subtype(0x0050), Subtype(0x0055)}},
    {L"PCM",
     {Subtype(0x0001), Subtype(0x0002), Subtype(0x0010), Subtype(0x0011), Subtype(0x0012), Subtype(0x0013),
      Subtype(0x0014), Subtype(0x0017), Subtype(0x0018), Subtype(0x0020), Subtype(0x0033)}},
    {L"LPCM", {Mpeg2Subtype(0xE06D8032)}},
    {L"DTS", {Mpeg2Subtype(0xE06D8033), Subtype(0x0008)}},
    {L"AAC", {Subtype(0x4143), Subtype(FourCC("MP4A").code)}},
};

const wchar_t* FindName(const auto& formats, auto matches) {
    for (const auto& format : formats) {
        if (std::ranges::any_of(format.codes, matches)) return format.name;
    }
    return UnknownFormat;
}

}  // namespace

const wchar_t* GetFourCCFormatName(std::uint32_t code) {
    return FindName(VideoFormats, [&](FourCC known) { return known.code == code; });
}

const wchar_t* GetSubtypeFormatName(const GUID& subtype) {
    return FindName(AudioFormats, [&](const GUID& known) { return known == subtype; });
}

const wchar_t* GetFormatTagName(std::uint16_t tag) {
    return GetSubtypeFormatName(Subtype(tag));
}

}  // namespace kvds
