#include "metadata/readers/OggComments.h"

#include <algorithm>

#include "foundation/text/Text.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

void WriteText(const CMetaDataSection& section, const wchar_t* key, const std::wstring& value) {
    if (!value.empty()) section.SetString(key, value);
}

void WriteNumber(const CMetaDataSection& section, const wchar_t* key, const std::wstring& value) {
    if (const long number = LeadingNumber(value); number > 0) section.SetLong(key, number);
}

struct Field {
    std::wstring_view prefix;
    const wchar_t* key;
    void (*write)(const CMetaDataSection&, const wchar_t* key, const std::wstring& value);
};

constexpr Field Fields[] = {
    {L"TITLE=", Key::Title, WriteText},
    {L"ALBUM=", Key::Album, WriteText},
    {L"TRACKNUMBER=", Key::TrackNumber, WriteNumber},
    {L"ARTIST=", Key::Creator, WriteText},
    {L"GENRE=", Key::Genre, WriteText},
    {L"COMMENT=", Key::Comment, WriteText},
};

constexpr std::uint32_t LongestPrefix =
    std::ranges::max(Fields, {}, [](const Field& field) { return field.prefix.size(); }).prefix.size();

const Field* FindField(const std::wstring& comment) {
    const auto field = std::ranges::find_if(Fields, [&](auto& f) { return StartsWithIgnoreCase(comment, f.prefix); });
    return field != std::end(Fields) ? field : nullptr;
}

/// No title or comment is this long; a value that claims more is passed over, so that a file never costs more reading
/// than its streams' headers.
constexpr std::uint32_t MaxValueBytes = 256 << 10;

/// Reads no more than the name of an unwanted comment, which may be a cover picture of megabytes.
void ReadComment(COggPacketReader& packet, const CMetaDataSection& section) {
    const std::uint32_t size = packet.U32LE();
    std::string comment = packet.Text(std::min(size, LongestPrefix));
    const auto rest = static_cast<std::uint32_t>(size - comment.size());
    const Field* field = FindField(WidenBytes(comment));
    if (!field || rest > MaxValueBytes) return packet.Skip(rest);

    comment += packet.Text(rest);
    if (packet.Ok())
        field->write(section, field->key, ConvertToWideString(CP_UTF8, comment.substr(field->prefix.size())));
}

}  // namespace

void ReadOggComments(COggPacketReader& packet, const CMetaDataSection& section) {
    packet.Skip(packet.U32LE());  // vendor
    for (std::uint32_t left = packet.U32LE(); left > 0 && packet.Ok(); --left) ReadComment(packet, section);
}

}  // namespace kvds
