#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes raw AAC: files with an ADIF header, and the ADTS streams that the MPEG audio reader left alone.
class CAacReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
