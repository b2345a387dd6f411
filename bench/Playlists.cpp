/*
 * Checks how the time to load a playlist grows with its length, for M3U and WPL text made in
 * memory. The lambda loading composes a text once and returns the work that loads it, so composing
 * stays untimed; growth then sets 10,000 entries against 1,000. A proportional cost gives 10, and
 * the goal allows 15.
 */
#include <shlwapi.h>

#include "Bench.h"

namespace kvds::bench {
namespace {

std::string M3uOf(long size) {
    std::string text = "#EXTM3U\r\n";
    for (long i = 0; i < size; ++i) {
        const std::string number = std::to_string(i);
        // Entry 7 takes two lines, "#EXTINF:215,Song 7" and "Artist\Album\Song 7.mp3", yet must
        // count as one item.
        text += "#EXTINF:215,Song " + number + "\r\nArtist\\Album\\Song " + number + ".mp3\r\n";
    }
    return text;
}

std::string WplOf(long size) {
    std::string text = "<smil><body><seq>";
    for (long i = 0; i < size; ++i) text += "<media src='Artist\\Album\\Song " + std::to_string(i) + ".mp3'/>";
    return text + "</seq></body></smil>";
}

}  // namespace

void MeasurePlaylists(const Setting&) {
    const auto manager = Create<IKVDSPlaylistManager>(CLSID_KVDSPlaylistManager);
    const auto loading = [&](const wchar_t* uri, auto compose, long size) {
        return [&, uri = Bstr(uri), text = compose(size), size] {
            // Each run makes a new stream, since reading moves a stream's position.
            ComPtr<IStream> stream;
            *stream.GetAddressOf() =
                SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size()));
            ComPtr<IKVDSPlaylist> playlist;
            long count = 0;
            ThrowIfFailed(manager->LoadPlaylist(uri.Get(), nullptr, stream.Get(), &playlist));
            ThrowIfFailed(playlist->GetItemCount(&count));
            // Keeps a load that drops entries from passing as a fast one.
            Require(count == size);
        };
    };
    const auto growth = [&](const wchar_t* uri, auto compose) {
        const auto seconds = BestSeconds(5, {loading(uri, compose, 10'000), loading(uri, compose, 1'000)});
        return seconds[0] / seconds[1];
    };
    Report("loading an M3U playlist of 10,000 entries / of 1,000", growth(L"C:\\Music\\all.m3u", M3uOf), AtMost(15));
    Report("loading a WPL playlist of 10,000 entries / of 1,000", growth(L"C:\\Music\\all.wpl", WplOf), AtMost(15));
}

}  // namespace kvds::bench
