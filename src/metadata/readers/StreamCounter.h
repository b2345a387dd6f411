#pragma once

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// Numbers the streams that the other readers found, and counts them by type.
class CStreamCounter final : public CMetaDataFactory {
public:
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) override;
};

}  // namespace kvds
