#pragma once

#include <string>

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// The album that a picture or a video without one of its own takes from its folder; empty for other objects, and for a
/// file in a root.
std::wstring GetFolderAlbum(const std::wstring& mimeType, const std::wstring& fileUri);

/// The last reader. It gives a picture or video file that has no album the name of its folder.
class CAlbumFromFolder final : public CMetaDataFactory {
public:
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) override;
};

}  // namespace kvds
