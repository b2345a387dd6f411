#include "playlists/LinePlaylistReader.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnds = "\r\n";
constexpr ULONG ReadChunk = 4096;

constexpr std::pair<const wchar_t*, long CPlaylistEntry::*> NumberKeys[] = {
    {Key::Duration, &CPlaylistEntry::duration},         {Key::TrackNumber, &CPlaylistEntry::trackNumber},
    {Key::SamplingRate, &CPlaylistEntry::samplingRate}, {Key::NumberOfChannels, &CPlaylistEntry::channels},
    {Key::SampleSize, &CPlaylistEntry::sampleSize},
};

}  // namespace

HRESULT CLinePlaylistReader::Read(IKVDSPlaylist* playlist) {
    RETURN_IF_FAILED(LoadText());
    unread_ = text_;
    if (unread_.starts_with(ByteOrderMark)) {
        unread_.remove_prefix(ByteOrderMark.size());
        codePage_ = CP_UTF8;
    }
    Parse();
    return Fill(playlist);
}

/// A NUL is no text: it ends the playlist, and the line that it interrupts does not count.
HRESULT CLinePlaylistReader::LoadText() {
    for (char buffer[ReadChunk];;) {
        ULONG count = 0;
        RETURN_IF_FAILED(stream_->Read(buffer, ReadChunk, &count));
        if (count == 0) return S_OK;

        const std::string_view chunk(buffer, count);
        const std::size_t nul = chunk.find('\0');
        text_ += chunk.substr(0, nul);
        if (nul != chunk.npos) break;
    }
    const std::size_t lastLineEnd = text_.find_last_of(LineEnds);
    text_.resize(lastLineEnd != text_.npos ? lastLineEnd : 0);
    return S_OK;
}

std::string_view CLinePlaylistReader::ReadLine() {
    unread_.remove_prefix(std::min(unread_.find_first_not_of(LineEnds), unread_.size()));
    const std::string_view line = unread_.substr(0, unread_.find_first_of(LineEnds));
    unread_.remove_prefix(line.size());
    return line;
}

std::wstring CLinePlaylistReader::Decode(std::string_view text) const {
    return ToWide(text, codePage_);
}

long CLinePlaylistReader::ToNumber(std::string_view text) {
    return std::strtol(std::string(text).c_str(), nullptr, 10);
}

HRESULT CLinePlaylistReader::Fill(IKVDSPlaylist* playlist) {
    for (const auto& numbered : entries_) {
        RETURN_IF_FAILED(AppendItem(playlist, [&](const auto& item) { return Describe(item, numbered.second); }));
    }
    return SetContainerFormat(playlist, GetContainerFormat());
}

/// A value that cannot be set does not cost the playlist its item.
HRESULT CLinePlaylistReader::Describe(const CPropertyHelper& item, const CPlaylistEntry& entry) {
    if (!entry.title.empty()) item.SetString(Key::Title, entry.title);
    SetUris(item, entry.uri);
    if (!entry.mimeType.empty()) item.SetString(Key::MimeType, entry.mimeType);
    for (const auto& [key, field] : NumberKeys) {
        if (entry.*field != CPlaylistEntry::Unknown) item.SetLong(key, entry.*field);
    }
    return S_OK;
}

}  // namespace kvds
