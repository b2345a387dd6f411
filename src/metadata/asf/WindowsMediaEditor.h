#pragma once

#include <string>

#include "foundation/com/Handles.h"
#include "metadata/engine/MediaMetaData.h"
#include "metadata/engine/MetaDataKeys.h"

namespace kvds {

/// Writes a file's attributes through the metadata editor of the Windows Media Format runtime, which it loads at the
/// first write and keeps.
class WindowsMediaEditor {
public:
    /// Gives the file nine of the section's values, and deletes the attribute of each that the section lacks. An
    /// attribute whose key is `unchanged` stays as it is. A key is `derived` when its value is none of the file's own:
    /// the file gets no attribute for it that it did not have. The editor changes the file only when flushed, which it
    /// is not after any failure.
    HRESULT Write(const std::wstring& path, const CMetaDataSection& section, const CMetaDataKeys& unchanged,
                  const CMetaDataKeys& derived);

private:
    UniqueModule runtime_;
};

}  // namespace kvds
