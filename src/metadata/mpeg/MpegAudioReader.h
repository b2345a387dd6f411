#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes MPEG audio of any layer, and AAC in ADTS frames, by walking its frames: the first few when their bit rate
/// is constant, otherwise all of them.
class CMpegAudioReader final : public CFormatReader {
public:
    void GetRequiredKeys(const CMetaDataKeys* requested, CMetaDataKeySet& required) const override;

private:
    bool Accepts(const std::wstring& mimeType) const override;
    bool IsWanted(const CMetaDataKeys* requested) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
