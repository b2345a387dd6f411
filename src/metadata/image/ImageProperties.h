#pragma once

#include <functional>
#include <map>

#include "metadata/engine/MediaMetaData.h"
#include "metadata/engine/MetaDataKeys.h"
#include "metadata/image/ExifBlock.h"

namespace kvds {

/// Those EXIF fields of an image that have a metadata key.
class ImageProperties {
public:
    ImageProperties() = default;
    explicit ImageProperties(const std::function<std::optional<ExifValue>(ExifTag)>& find);
    explicit ImageProperties(const ExifBlock& block);

    /// Sets a key for each field that has the type it should.
    void CopyTo(const CMetaDataSection& section) const;

    /// What gives the image the section's title, comment, creator and creation time. A field that reads as the section
    /// has it needs no edit, and a date in a form that is not read gets none. A `derived` value, which the library took
    /// from elsewhere than the picture, goes only into a field that the image has. Fails when a value would not read
    /// back as it is, such as a text outside the code page.
    HRESULT PlanEdits(const CMetaDataSection& section, const CMetaDataKeys& derived,
                      std::vector<ExifEdit>& edits) const;

    /// What the image must have after the edits.
    ImageProperties Edited(std::span<const ExifEdit> edits) const;

    bool operator==(const ImageProperties&) const = default;

private:
    template <class Value>
    const Value* Get(ExifTag tag) const;

    std::optional<std::wstring> GetText(ExifTag tag) const;
    std::optional<FILETIME> GetTime() const;
    bool HasUnreadTime() const;

    std::map<ExifTag, ExifValue> values_;
};

}  // namespace kvds
