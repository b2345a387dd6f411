#pragma once

#include <objidl.h>

#include <initializer_list>
#include <string_view>

#include "metadata/engine/MetaDataKeys.h"

namespace kvds {

/// The library's one table of file types. It never changes, so any thread may ask. Letter case never matters.
class CMimeTypeRegistry {
public:
    static const CMimeTypeRegistry& Instance();

    /// The extension's "." is optional.
    CMetaDataKeySet GetMimeTypesForExtension(std::wstring_view extension) const;
    /// The type's UPnP classes.
    CMetaDataKeySet GetClassesForMimeType(std::wstring_view mimeType) const;
    /// What the first sniffer that recognises the content takes it for. The stream is left where it stood.
    CMetaDataKeySet SniffStream(IStream* stream) const;
    /// The same, of the sniffers that tell a format by a layout of its own: its boxes, packets or header. Neither the
    /// table of magic, whose short patterns a text or a picture may hold, nor the one that looks for runs of MPEG audio
    /// frames, which other formats hold too.
    CMetaDataKeySet SniffLayout(IStream* stream) const;

    bool AreEquivalent(std::wstring_view first, std::wstring_view second) const;

private:
    CMimeTypeRegistry() = default;
};

/// Whether the type is equivalent to one of these: the whole body of most readers' Accepts.
bool IsMimeTypeAmong(std::wstring_view mimeType, std::initializer_list<const wchar_t*> candidates);

}  // namespace kvds
