#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes a RIFF WAVE file whose format chunk comes first.
class CWavReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
