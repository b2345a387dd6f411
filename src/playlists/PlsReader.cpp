#include "playlists/PlsReader.h"

#include "foundation/text/Text.h"

namespace kvds {
namespace {

/// A keyword sets either a text or a number.
constexpr struct {
    std::wstring_view keyword;
    std::wstring CPlaylistEntry::*text;
    long CPlaylistEntry::*number;
} Fields[] = {
    {L"File", &CPlaylistEntry::uri, nullptr},
    {L"Title", &CPlaylistEntry::title, nullptr},
    {L"Length", nullptr, &CPlaylistEntry::duration},
    {L"MimeType", &CPlaylistEntry::mimeType, nullptr},
    {L"SampleRate", nullptr, &CPlaylistEntry::samplingRate},
    {L"Channels", nullptr, &CPlaylistEntry::channels},
    {L"SampleSize", nullptr, &CPlaylistEntry::sampleSize},
};

}  // namespace

void CPlsReader::Parse() {
    for (std::string_view line = ReadLine(); !line.empty(); line = ReadLine()) {
        const std::size_t equals = line.find('=');
        ParseSetting(line.substr(0, equals), equals != line.npos ? line.substr(equals + 1) : line);
    }
}

void CPlsReader::ParseSetting(std::string_view key, std::string_view value) {
    const std::wstring name = WidenBytes(key);
    for (const auto& [keyword, text, number] : Fields) {
        if (!StartsWithIgnoreCase(name, keyword)) continue;
        const long entryNumber = ToNumber(key.substr(keyword.size()));
        CPlaylistEntry& entry = entries_[entryNumber];
        if (text) entry.*text = Decode(value);
        if (number) entry.*number = ToNumber(value);
        if (text == &CPlaylistEntry::uri) entry.trackNumber = entryNumber;
    }
}

}  // namespace kvds
