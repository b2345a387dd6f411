#pragma once

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// The first reader. It decides the MIME type, by which every later one knows its own, and the UPnP class, and records
/// the object's times. Of a directory entry it records only the times.
class CBasicInfoReader final : public CMetaDataFactory {
public:
    void GetRequiredKeys(const CMetaDataKeys*, CMetaDataKeySet&) const override {}

    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) override;
    HRESULT ExtractFromDirectory(const CMetaDataKeys* requested, IKVDSDirectory* directory, BSTR entry,
                                 CMediaMetaData& target) override;
};

}  // namespace kvds
