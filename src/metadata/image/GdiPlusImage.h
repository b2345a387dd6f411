#pragma once

#include "metadata/image/GdiPlus.h"
#include "metadata/image/ImageProperties.h"
#include "metadata/image/LentStream.h"

namespace kvds {

/// One page, or one picture of an animation.
struct ImageFrame {
    UINT width = 0;
    UINT height = 0;
    UINT bitsPerPixel = 0;
    ImageProperties properties;

    bool operator==(const ImageFrame&) const = default;
};

/// Owns a GDI+ bitmap. Until one is loaded it has no format and is not decoded.
class GdiPlusImage {
public:
    explicit GdiPlusImage(const GdiPlusSession& session) : api_(session.GetApi()) {}
    GdiPlusImage(const GdiPlusImage&) = delete;
    GdiPlusImage& operator=(const GdiPlusImage&) = delete;
    ~GdiPlusImage();

    // These may be tried until one succeeds. GDI+ then holds on to the file or the stream, until the image is gone.
    bool Load(const std::wstring& path);
    bool Load(IStream* stream);

    /// GUID_NULL when it is not known.
    GUID GetFormat() const;
    bool IsDecoded() const;

    /// Selects every frame in turn.
    std::vector<ImageFrame> ReadFrames();

    /// The properties that an edit changes and Save writes are the selected frame's.
    bool SelectFirstFrame();
    bool Apply(const ExifEdit& edit);

    /// Saves all frames. E_ACCESSDENIED or E_FAIL when it cannot.
    HRESULT Save(const std::wstring& path, REFCLSID encoder);

private:
    struct FrameId {
        GUID dimension;
        UINT index;
    };

    std::vector<FrameId> ListFrames() const;
    bool Select(const FrameId& frame);
    std::optional<ExifValue> FindProperty(ExifTag tag) const;
    bool SaveAdd(ULONG saveFlag);

    const GdiPlusApi& api_;
    Gdiplus::GpBitmap* image_ = nullptr;
    ComPtr<CLentStream> lent_;
};

}  // namespace kvds
