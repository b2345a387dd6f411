#pragma once

#include "playlists/LinePlaylistReader.h"

namespace kvds {

/// Reads PLS: lines such as "Title2=Song", in any order, whose keys end in the number of their entry.
class CPlsReader final : public CLinePlaylistReader {
public:
    using CLinePlaylistReader::CLinePlaylistReader;

private:
    void Parse() override;
    const wchar_t* GetContainerFormat() const override { return L"PLS"; }

    void ParseSetting(std::string_view key, std::string_view value);
};

}  // namespace kvds
