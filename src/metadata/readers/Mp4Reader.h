#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes MP4, QuickTime and 3GPP files, and the AVI files that the AVI reader left alone, through the MP4 library.
/// Their MIME types do not tell sound from film, so it also corrects the type and the UPnP class.
class CMp4Reader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
