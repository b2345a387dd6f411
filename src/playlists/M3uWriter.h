#pragma once

#include <string>

#include "foundation/com/Com.h"

namespace kvds {

/// Writes one playlist as extended M3U, in the ANSI code page.
class CM3uWriter {
public:
    /// The target is opened only once the text is complete. E_FAIL for an item without a usable URI.
    HRESULT Write(const wchar_t* uri, IKVDSPlaylist* playlist);

private:
    HRESULT Compose(IKVDSPlaylist* playlist);
    HRESULT AppendEntry(IKVDSPlaylistItem* item);
    void AppendLine(std::wstring_view line);
    HRESULT Store(const wchar_t* uri) const;

    std::string text_;
};

}  // namespace kvds
