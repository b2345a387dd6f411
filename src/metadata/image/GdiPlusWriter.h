#pragma once

#include "metadata/engine/MediaMetaData.h"
#include "metadata/engine/MetaDataKeys.h"
#include "metadata/image/FileReplacement.h"
#include "metadata/image/GdiPlus.h"

namespace kvds {

/// Has GDI+ encode the image anew with the section's properties. What GDI+ keeps differs by format and by system, so
/// the write fails unless every frame reads back with its size, its colour depth and the properties it should have.
HRESULT WriteGdiPlusProperties(const GdiPlusSession& session, const std::wstring& mimeType, FileReplacement& file,
                               const CMetaDataSection& section, const CMetaDataKeys& derived);

}  // namespace kvds
