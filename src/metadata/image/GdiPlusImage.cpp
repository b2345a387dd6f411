/*
 * Wraps one GDI+ bitmap: loads it through a lent stream, reads its frames, changes its properties
 * and saves all frames to a new file. A frame is a dimension and an index within it, and selecting
 * one changes the bitmap's own state, on which the size, property and save calls then act.
 * ReadFrames therefore leaves a later frame selected when there are several, and SelectFirstFrame
 * must come between it and Apply or Save.
 */
#include "metadata/image/GdiPlusImage.h"

#include <shlwapi.h>

namespace kvds {
namespace {

using Gdiplus::Ok;

constexpr GUID EncoderSaveFlag{0x292266FC, 0xAC40, 0x47BF, {0x8C, 0xFC, 0xA8, 0x5B, 0x89, 0xA6, 0x55, 0xDE}};

struct DimensionFlag {
    GUID dimension;
    Gdiplus::EncoderValue saveFlag;
};

// Save looks up a frame's dimension here to learn which flag adds such a frame to the file.
constexpr DimensionFlag DimensionFlags[] = {
    {{0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}},
     Gdiplus::EncoderValueFrameDimensionTime},
    {{0x84236F7B, 0x3BD3, 0x428F, {0x8D, 0xAB, 0x4E, 0xA1, 0x43, 0x9C, 0xA3, 0x15}},
     Gdiplus::EncoderValueFrameDimensionResolution},
    {{0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}},
     Gdiplus::EncoderValueFrameDimensionPage},
};

/// The parameters point at the flag.
Gdiplus::EncoderParameters SaveFlagParameters(ULONG& flag) {
    return {1, {{EncoderSaveFlag, 1, Gdiplus::EncoderParameterValueTypeLong, &flag}}};
}

HRESULT SaveResult(Gdiplus::Status status) {
    if (status == Ok) return S_OK;
    return status == Gdiplus::AccessDenied ? E_ACCESSDENIED : E_FAIL;
}

}  // namespace

GdiPlusImage::~GdiPlusImage() {
    // The image goes first, since GDI+ may read from the stream for as long as the image exists.
    if (image_) api_.GdipDisposeImage(image_);
    if (lent_) lent_->TakeBack();
}

bool GdiPlusImage::Load(const std::wstring& path) {
    // Opened here, as GDI+ would open it, so that the file can be taken back with the stream.
    ComPtr<IStream> file;
    constexpr DWORD ReadSharedForReading = STGM_READ | STGM_SHARE_DENY_WRITE;
    return SUCCEEDED(SHCreateStreamOnFileEx(path.c_str(), ReadSharedForReading, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                                            &file)) &&
           Load(file.Get());
}

bool GdiPlusImage::Load(IStream* stream) {
    // A stream lent in an earlier, failed try is taken back before its pointer is replaced. An
    // image that did load must not be loaded over: image_ is overwritten without being disposed
    // of.
    if (lent_) lent_->TakeBack();
    lent_ = Make<CLentStream>(stream);
    // The other methods and the destructor tell by the null pointer that there is no image.
    if (api_.GdipCreateBitmapFromStream(lent_.Get(), &image_) != Ok) image_ = nullptr;
    return image_ != nullptr;
}

GUID GdiPlusImage::GetFormat() const {
    GUID format;
    return image_ && api_.GdipGetImageRawFormat(image_, &format) == Ok ? format : GUID_NULL;
}

bool GdiPlusImage::IsDecoded() const {
    UINT flags = 0;
    return image_ && api_.GdipGetImageFlags(image_, &flags) == Ok && flags != 0;
}

std::vector<ImageFrame> GdiPlusImage::ReadFrames() {
    std::vector<ImageFrame> frames;
    for (const FrameId& id : ListFrames()) {
        // The frames before one that cannot be selected are still returned, so the list may be
        // shorter than what ListFrames found.
        if (!Select(id)) break;
        ImageFrame& frame = frames.emplace_back();
        // The constructor runs the lookup at once, while this frame is selected; the lambda is not
        // kept for later.
        frame.properties = ImageProperties([this](ExifTag tag) { return FindProperty(tag); });
        api_.GdipGetImageWidth(image_, &frame.width);
        api_.GdipGetImageHeight(image_, &frame.height);
        Gdiplus::PixelFormat format = 0;
        api_.GdipGetImagePixelFormat(image_, &format);
        // The format carries its bit count in its second byte: PixelFormat24bppRGB is 0x21808, and
        // 0x18 is 24. If the format could not be read, it is still 0 and so is the depth.
        frame.bitsPerPixel = Gdiplus::GetPixelFormatSize(format);
    }
    return frames;
}

bool GdiPlusImage::SelectFirstFrame() {
    const auto frames = ListFrames();
    return !frames.empty() && Select(frames.front());
}

bool GdiPlusImage::Apply(const ExifEdit& edit) {
    if (!edit.text) return api_.GdipRemovePropertyItem(image_, edit.tag) == Ok;
    std::string text = *edit.text;
    // The length counts the closing zero, so "Anna" has length 5. The text is copied first because
    // the item takes a pointer to bytes that are not const.
    const Gdiplus::PropertyItem item{edit.tag, static_cast<ULONG>(text.size() + 1), PropertyTagTypeASCII, text.data()};
    return api_.GdipSetPropertyItem(image_, &item) == Ok;
}

HRESULT GdiPlusImage::Save(const std::wstring& path, REFCLSID encoder) {
    const auto frames = ListFrames();
    if (frames.size() <= 1) return SaveResult(api_.GdipSaveImageToFile(image_, path.c_str(), &encoder, nullptr));

    // The parameters hold only this variable's address, so it must live until the save call
    // returns.
    ULONG flag = Gdiplus::EncoderValueMultiFrame;
    const auto parameters = SaveFlagParameters(flag);
    // This writes the selected frame, which must be the first, because the loop below starts at
    // the second. An image of three pages takes this call, two calls that add a frame, and the
    // flush that ends the file.
    RETURN_IF_FAILED(SaveResult(api_.GdipSaveImageToFile(image_, path.c_str(), &encoder, &parameters)));
    for (const FrameId& frame : std::span(frames).subspan(1)) {
        const auto* known = std::ranges::find(DimensionFlags, frame.dimension, &DimensionFlag::dimension);
        if (known == std::end(DimensionFlags) || !Select(frame) || !SaveAdd(known->saveFlag)) return E_FAIL;
    }
    return SaveAdd(Gdiplus::EncoderValueFlush) ? S_OK : E_FAIL;
}

std::vector<GdiPlusImage::FrameId> GdiPlusImage::ListFrames() const {
    UINT count = 0;
    if (api_.GdipImageGetFrameDimensionsCount(image_, &count) != Ok) return {};
    std::vector<GUID> dimensions(count);
    if (api_.GdipImageGetFrameDimensionsList(image_, dimensions.data(), count) != Ok) return {};

    std::vector<FrameId> frames;
    for (const GUID& dimension : dimensions) {
        // A dimension whose frames cannot be counted is left out and does not fail the list. The
        // variable is reused, as the number of dimensions is no longer needed.
        if (api_.GdipImageGetFrameCount(image_, &dimension, &count) != Ok) continue;
        for (UINT index = 0; index < count; ++index) frames.push_back({dimension, index});
    }
    return frames;
}

bool GdiPlusImage::Select(const FrameId& frame) {
    return api_.GdipImageSelectActiveFrame(image_, &frame.dimension, frame.index) == Ok;
}

std::optional<ExifValue> GdiPlusImage::FindProperty(ExifTag tag) const {
    UINT size = 0;
    if (api_.GdipGetPropertyItemSize(image_, tag, &size) != Ok || size == 0) return std::nullopt;
    // The size includes the value, which follows the item.
    std::vector<Gdiplus::PropertyItem> buffer(size / sizeof(Gdiplus::PropertyItem) + 1);
    if (api_.GdipGetPropertyItem(image_, tag, size, buffer.data()) != Ok) return std::nullopt;
    const Gdiplus::PropertyItem& item = buffer.front();
    const ByteSpan value(static_cast<const std::uint8_t*>(item.value), item.value ? item.length : 0);
    // GDI+ gives numbers in the machine's byte order, whatever the order in the file. The decoded
    // value owns its text, so it outlives the buffer.
    return DecodeExifValue(ExifType{item.type}, value, std::endian::native);
}

bool GdiPlusImage::SaveAdd(ULONG saveFlag) {
    const auto parameters = SaveFlagParameters(saveFlag);
    return api_.GdipSaveAdd(image_, &parameters) == Ok;
}

}  // namespace kvds
