#pragma once

#include "playlists/LinePlaylistReader.h"

namespace kvds {

/// Reads M3U: an entry on each line. In the extended form an "#EXTINF" line gives the next one a duration and a title.
class CM3uReader final : public CLinePlaylistReader {
public:
    using CLinePlaylistReader::CLinePlaylistReader;

private:
    void Parse() override;
    const wchar_t* GetContainerFormat() const override { return extended_ ? L"M3U,extended" : L"M3U"; }

    void ParseInfo(std::string_view line, CPlaylistEntry& entry) const;

    bool extended_ = false;
};

}  // namespace kvds
