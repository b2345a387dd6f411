#pragma once

#include "foundation/com/Handles.h"
#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Reads the ".cda" file that Windows shows for each track of an audio CD, and the disc's CD-Text for that track.
class CCddaReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;

    void WriteCdText(const Extraction& extraction, int trackNumber);

    /// NULL when it cannot be loaded; the next call tries again.
    HMODULE LoadDiscManagerLibrary();

    UniqueModule discManagerLibrary_;
};

}  // namespace kvds
