#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes MPEG-1 and MPEG-2 program streams, transport streams and Video CD files. It looks only at the first and
/// the last 512 KiB, however large the file.
class CMpegSystemReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    bool IsWanted(const CMetaDataKeys* requested) const override { return WantsAnyKey(requested); }
    HRESULT Read(Extraction& extraction) override;

    static bool WantsAnyKey(const CMetaDataKeys* requested);
};

}  // namespace kvds
