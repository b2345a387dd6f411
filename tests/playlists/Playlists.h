/*
 * Shared ground for the playlist tests: a fixture that loads text through the manager, and helpers
 * that turn the resulting playlist into plain values for comparison. TryLoad returns the result
 * for tests of failures, while Load throws and guarantees a playlist. ColumnOf builds on ItemsOf,
 * which reads the properties of the items in order.
 */
#pragma once

#include "foundation/text/Text.h"
#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {

inline CPropertyHelper PropertiesOf(const auto& playlistOrItem) {
    CPropertyHelper properties;
    ThrowIfFailed(properties.AttachToProperties(playlistOrItem.Get()));
    return properties;
}

inline std::vector<Values> ItemsOf(const ComPtr<IKVDSPlaylist>& playlist) {
    long count = 0;
    ThrowIfFailed(playlist->GetItemCount(&count));
    std::vector<Values> items;
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVDSPlaylistItem> item;
        ThrowIfFailed(playlist->GetItem(i, &item));
        items.push_back(ValuesOf(PropertiesOf(item)));
    }
    return items;
}

using Texts = std::vector<std::string>;

/// One value of each item.
inline Texts ColumnOf(const ComPtr<IKVDSPlaylist>& playlist, const std::string& key) {
    Texts texts;
    // Items without the key yield Absent, so positions in the column still match positions in the
    // playlist.
    for (const Values& item : ItemsOf(playlist)) texts.push_back(item.contains(key) ? item.at(key) : Absent);
    return texts;
}

class Playlists : public testing::Test {
protected:
    /// A failed load must hand out nothing.
    HRESULT TryLoad(const std::wstring& uri, IStream* stream) {
        ComPtr<IKVDSPlaylist> playlist;
        const HRESULT result = manager->LoadPlaylist(Bstr(uri).Get(), nullptr, stream, &playlist);
        // Suits known formats. An unrecognised extension gives S_OK without a playlist and would
        // fail this check.
        EXPECT_EQ(SUCCEEDED(result), playlist.Get() != nullptr);
        return result;
    }

    HRESULT TryLoad(const std::wstring& uri, std::string_view text) {
        return TryLoad(uri, Make<TestStream>(ToBytes(text)).Get());
    }

    ComPtr<IKVDSPlaylist> Load(const std::wstring& uri, std::string_view text, const wchar_t* format = nullptr) {
        ComPtr<IKVDSPlaylist> playlist;
        const auto stream = Make<TestStream>(ToBytes(text));
        ThrowIfFailed(manager->LoadPlaylist(Bstr(uri).Get(), Bstr(format).Get(), stream.Get(), &playlist));
        // Success alone does not promise a playlist, and callers use the pointer without testing
        // it.
        ThrowIfFailed(playlist ? S_OK : E_POINTER);
        return playlist;
    }

    const ComPtr<IKVDSPlaylistManager> manager = Create<IKVDSPlaylistManager>(CLSID_KVDSPlaylistManager);
};

}  // namespace kvds::test
