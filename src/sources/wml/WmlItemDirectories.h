#pragma once

#include <string>

#include "sources/wml/WmlContext.h"

// The directories of the media player's library that hold media. An item's child id is its tracking id, and its source
// URI that of the file or stream behind it, whose provider has its content.
namespace kvds {

/// The media of a category whose attribute has the value; in the category "All", the whole library.
HRESULT CreateWMLMediaListDirectory(const std::wstring& uri, const std::wstring& category, const wchar_t* attribute,
                                    const std::wstring& value, const WmlContextPtr& context, IUnknown** directory);

HRESULT CreateWMLPlaylistDirectory(const std::wstring& uri, const std::wstring& parentUri, IWMPPlaylist* playlist,
                                   const WmlContextPtr& context, IUnknown** directory);

}  // namespace kvds
