#include "playlists/M3uReader.h"

#include <utility>

namespace kvds {
namespace {

constexpr std::size_t MaxDurationLength = 28;

}  // namespace

void CM3uReader::Parse() {
    long count = 0;
    CPlaylistEntry pending;
    for (std::string_view line = ReadLine(); !line.empty(); line = ReadLine()) {
        if (!line.starts_with('#')) {
            pending.uri = Decode(line);
            entries_[++count] = std::exchange(pending, {});
        } else if (line == "#EXTM3U") {
            extended_ = true;
        } else if (extended_ && line.starts_with("#EXTINF")) {
            ParseInfo(line, pending);
        }
    }
}

/// "#EXTINF:215,Artist - Song"
void CM3uReader::ParseInfo(std::string_view line, CPlaylistEntry& entry) const {
    const std::size_t colon = line.find(':');
    const std::size_t comma = line.find(',', colon);
    if (comma == line.npos) return;
    const std::string_view duration = line.substr(colon + 1, comma - colon - 1);
    if (duration.size() > MaxDurationLength) return;

    entry.duration = ToNumber(duration);
    entry.title = Decode(line.substr(comma + 1));
}

}  // namespace kvds
