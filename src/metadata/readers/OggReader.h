#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes the Vorbis, Theora and OGM streams of an Ogg file, and reads its comments.
class COggReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
