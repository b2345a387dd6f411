#pragma once

#include <memory>

#include "metadata/engine/MetaDataFactory.h"
#include "metadata/readers/volume/DriveQueries.h"

namespace kvds {

/// Gives a folder its UPnP class: that of the disc whose layout it holds, else that of the drive whose root it is, else
/// that of a plain folder.
class CVolumeMetaDataFactory final : public CMetaDataFactory {
public:
    explicit CVolumeMetaDataFactory(std::unique_ptr<DriveQueries> drives = std::make_unique<DriveQueries>())
        : drives_(std::move(drives)) {}

    void GetRequiredKeys(const CMetaDataKeys*, CMetaDataKeySet&) const override {}
    HRESULT ExtractFromDirectory(const CMetaDataKeys* requested, IKVDSDirectory* directory, BSTR entry,
                                 CMediaMetaData& target) override;

private:
    const std::unique_ptr<DriveQueries> drives_;
};

}  // namespace kvds
