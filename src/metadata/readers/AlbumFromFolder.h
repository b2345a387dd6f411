#pragma once

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// The last reader. It gives a picture or video file that has no album the name of its folder.
class CAlbumFromFolder final : public CMetaDataFactory {
public:
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) override;
};

}  // namespace kvds
