#include "metadata/id3/Id3v2Text.h"

#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr wchar_t ByteOrderMark = 0xFEFF;
constexpr wchar_t SwappedByteOrderMark = 0xFFFE;

CWideString DecodeUtf16(ByteReader in, bool isLittleEndian) {
    CWideString text;
    while (const wchar_t unit = isLittleEndian ? in.U16LE() : in.U16BE()) text.push_back(unit);
    return text;
}

/// Without a mark it is big-endian.
CWideString DecodeMarkedUtf16(ByteReader in) {
    const wchar_t mark = ByteReader(in).U16LE();
    if (mark == ByteOrderMark || mark == SwappedByteOrderMark) in.Skip(sizeof mark);
    return DecodeUtf16(in, mark == ByteOrderMark);
}

void AppendUtf16(wchar_t unit, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), {LOBYTE(unit), HIBYTE(unit)});
}

}  // namespace

CWideString DecodeText(Id3Encoding encoding, ByteSpan bytes) {
    ByteReader in(bytes);
    switch (encoding) {
    case Id3Encoding::Latin1: return ConvertToWideString(CP_ACP, in.Text(bytes.size()));
    case Id3Encoding::Utf16: return DecodeMarkedUtf16(in);
    case Id3Encoding::Utf16BigEndian: return DecodeUtf16(in, false);
    case Id3Encoding::Utf8: return ConvertToWideString(CP_UTF8, in.Text(bytes.size()));
    }
    return {};
}

ByteSpan TakeTerminatedText(Id3Encoding encoding, ByteReader& in) {
    const bool isWide = encoding == Id3Encoding::Utf16 || encoding == Id3Encoding::Utf16BigEndian;
    const ByteSpan rest = in.Rest();
    std::size_t size = 0;
    while (isWide ? in.U16BE() : in.U8()) size = rest.size() - in.Remaining();
    return in.Ok() ? rest.first(size) : ByteSpan();
}

Id3Encoding ChooseEncoding(std::wstring_view text, std::uint8_t version) {
    const std::string latin1 = NarrowChars(text);
    if (WidenBytes(latin1) == text && ToWide(latin1, CP_ACP) == text) return Id3Encoding::Latin1;
    if (version < 4) return Id3Encoding::Utf16;

    const std::string utf8 = ToUtf8(text);
    const bool isShorter = utf8.size() < (text.size() + 1) * sizeof(wchar_t);
    return isShorter && FromUtf8(utf8) == text ? Id3Encoding::Utf8 : Id3Encoding::Utf16;
}

void EncodeText(Id3Encoding encoding, std::wstring_view text, std::vector<std::uint8_t>& out) {
    if (encoding == Id3Encoding::Utf16) {
        AppendUtf16(ByteOrderMark, out);
        for (const wchar_t unit : text) AppendUtf16(unit, out);
        AppendUtf16(0, out);
    } else {
        const std::string bytes = encoding == Id3Encoding::Utf8 ? ToUtf8(text) : NarrowChars(text);
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.push_back(0);
    }
}

}  // namespace kvds
