#pragma once

#include <map>
#include <string>
#include <string_view>

#include "playlists/PlaylistReader.h"

namespace kvds {

/// One entry of a line-based playlist, as the file states it.
struct CPlaylistEntry {
    static constexpr long Unknown = -1;

    std::wstring title;
    std::wstring uri;
    long duration = Unknown;
    long trackNumber = Unknown;
    std::wstring mimeType;
    long samplingRate = Unknown;
    long channels = Unknown;
    long sampleSize = Unknown;
};

/// The base of the readers of M3U and PLS, whose text is ANSI unless it starts with UTF-8's byte-order mark.
class CLinePlaylistReader : public CPlaylistReader {
public:
    using CPlaylistReader::CPlaylistReader;

    HRESULT Read(IKVDSPlaylist* playlist);

protected:
    ~CLinePlaylistReader() = default;

    /// Turns the lines into entries, and skips those that it cannot use.
    virtual void Parse() = 0;
    virtual const wchar_t* GetContainerFormat() const = 0;

    /// The next line that is not empty, without its end; empty when there is none.
    std::string_view ReadLine();

    std::wstring Decode(std::string_view text) const;
    /// The number that the text starts with, or 0.
    static long ToNumber(std::string_view text);

    /// By their numbers, which give the order.
    std::map<long, CPlaylistEntry> entries_;

private:
    HRESULT LoadText();
    HRESULT Fill(IKVDSPlaylist* playlist);
    HRESULT Describe(const CPropertyHelper& item, const CPlaylistEntry& entry);

    std::string text_;
    std::string_view unread_;
    UINT codePage_ = CP_THREAD_ACP;
};

}  // namespace kvds
