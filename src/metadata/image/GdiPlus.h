#pragma once

#include <objbase.h>

// It needs the COM types.
#include <gdiplus.h>

#include <string>
#include <vector>

#include "foundation/com/Handles.h"

namespace kvds {

#define KVDS_GDIPLUS_FUNCTIONS(X)       \
    X(GdipCreateBitmapFromStream)       \
    X(GdipDisposeImage)                 \
    X(GdipGetImageDecoders)             \
    X(GdipGetImageDecodersSize)         \
    X(GdipGetImageEncoders)             \
    X(GdipGetImageEncodersSize)         \
    X(GdipGetImageFlags)                \
    X(GdipGetImageHeight)               \
    X(GdipGetImagePixelFormat)          \
    X(GdipGetImageRawFormat)            \
    X(GdipGetImageWidth)                \
    X(GdipGetPropertyItem)              \
    X(GdipGetPropertyItemSize)          \
    X(GdipImageGetFrameCount)           \
    X(GdipImageGetFrameDimensionsCount) \
    X(GdipImageGetFrameDimensionsList)  \
    X(GdipImageSelectActiveFrame)       \
    X(GdipRemovePropertyItem)           \
    X(GdipSaveAdd)                      \
    X(GdipSaveImageToFile)              \
    X(GdipSetPropertyItem)

/// The flat API of GDI+, which is loaded only when the first image comes and which a system may lack.
struct GdiPlusApi {
    /// False when the library or one of its functions is missing. Loads it only once.
    bool Load();

    UniqueModule module;
    decltype(&Gdiplus::GdiplusStartup) GdiplusStartup = nullptr;
    decltype(&Gdiplus::GdiplusShutdown) GdiplusShutdown = nullptr;

#define KVDS_DECLARE(name) decltype(&Gdiplus::DllExports::name) name = nullptr;
    KVDS_GDIPLUS_FUNCTIONS(KVDS_DECLARE)
#undef KVDS_DECLARE
};

struct ImageCodec {
    CLSID clsid;
    GUID format;
    std::wstring mimeType;
};

/// Keeps GDI+ started. It must outlive the images made with it.
class GdiPlusSession {
public:
    explicit GdiPlusSession(GdiPlusApi& api);
    GdiPlusSession(const GdiPlusSession&) = delete;
    GdiPlusSession& operator=(const GdiPlusSession&) = delete;
    ~GdiPlusSession();

    /// Nothing else may be called unless this is true.
    bool IsStarted() const { return isStarted_; }
    const GdiPlusApi& GetApi() const { return api_; }

    std::vector<ImageCodec> GetDecoders() const;
    std::vector<ImageCodec> GetEncoders() const;

private:
    const GdiPlusApi& api_;
    ULONG_PTR token_ = 0;
    bool isStarted_ = false;
};

}  // namespace kvds
