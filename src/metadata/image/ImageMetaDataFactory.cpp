#include "metadata/image/ImageMetaDataFactory.h"

#include "foundation/Errors.h"
#include "foundation/FileTime.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "metadata/image/DecoderGuard.h"
#include "metadata/image/GdiPlusImage.h"
#include "metadata/image/GdiPlusWriter.h"
#include "metadata/image/JpegFile.h"
#include "metadata/mime/MimeSniffers.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

constexpr std::wstring_view JpegType = L"image/jpeg";
constexpr std::wstring_view PngType = L"image/png";

struct ImageFormat {
    std::wstring_view mimeType;
    const wchar_t* name;
};

constexpr ImageFormat Formats[] = {
    {JpegType, L"JPEG"},    {L"image/jp2", L"JPEG_2000"}, {L"image/bmp", L"BITMAP_WIN"},
    {L"image/gif", L"GIF"}, {L"image/tiff", L"TIFF"},     {L"image/tga", L"TGA"},
    {PngType, L"PNG"},
};

const wchar_t* FormatNameOf(std::wstring_view mimeType) {
    const auto* format = std::ranges::find(Formats, mimeType, &ImageFormat::mimeType);
    return format != std::end(Formats) ? format->name : L"UNKNOWN";
}

/// GDI+ is given a local PNG file by its path, and everything else as the stream.
void Load(GdiPlusImage& image, Extraction& extraction) {
    if (EqualsIgnoreCase(extraction.mimeType, PngType)) {
        const CUriHolder uri = CreateUri(extraction.container.GetString(Key::OriginalURI).c_str(), true);
        if (uri && uri->IsFile() && image.Load(uri->GetLocalPath())) return;
    }
    if (extraction.stream.SeekTo(0)) image.Load(extraction.stream.Get());
}

/// The decoder knows better than the file's extension.
void CorrectMimeType(const GdiPlusSession& session, const GdiPlusImage& image, Extraction& extraction) {
    const auto decoders = session.GetDecoders();
    const auto decoder = std::ranges::find(decoders, image.GetFormat(), &ImageCodec::format);
    if (decoder == decoders.end()) return;
    extraction.mimeType = decoder->mimeType;
    extraction.container.SetString(Key::MimeType, extraction.mimeType);
}

/// The keys whose values are the file's, and not the picture's: the file system's creation time stands in for a date
/// that the picture does not carry, and for a copy it is the moment of copying.
CMetaDataKeySet FindFileSystemKeys(const std::wstring& path, const CMetaDataSection& section) {
    CMetaDataKeySet keys;
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (section.Has(Key::CreationTime) && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file) &&
        ToTicks(section.GetDateTime(Key::CreationTime)) == ToTicks(file.ftCreationTime)) {
        keys.Add(Key::CreationTime);
    }
    return keys;
}

HRESULT AppendImageStream(Extraction& extraction, CMetaDataSection& stream) {
    RETURN_IF_FAILED(extraction.target.AppendStream(StreamType::Image, stream));
    stream.SetString(Key::StreamFormat, FormatNameOf(extraction.mimeType));
    return S_OK;
}

}  // namespace

void CImageMetaDataFactory::GetRequiredKeys(const CMetaDataKeys* requested, CMetaDataKeySet& required) const {
    if (IsWanted(requested)) required.Add(Key::MimeType);
}

bool CImageMetaDataFactory::Accepts(const std::wstring& mimeType) const {
    return StartsWithIgnoreCase(mimeType, L"image/");
}

bool CImageMetaDataFactory::IsWanted(const CMetaDataKeys* requested) const {
    return IsAnyRequested(requested,
                          {Key::StreamFormat, Key::StreamNumber, Key::StreamType, Key::ContainerFormat, Key::Resolution,
                           Key::ColorDepth, Key::Title, Key::Creator, Key::CreationTime, Key::PictureOrientation});
}

HRESULT CImageMetaDataFactory::Read(Extraction& extraction) try {
    // A picture that comes in boxes, as HEIC and JPEG 2000 do, is none that GDI+ decodes: whatever its name says, it is
    // what it is under its own name.
    if (extraction.stream.SeekTo(0) && FindBoxedContent(extraction.stream, 0) == BoxedContent::StillPicture) {
        return GiveNoType(extraction);
    }
    // Whether or not the picture decodes: the next write would remove a property that was not read.
    const auto jpegProperties = ReadJpegProperties(extraction.stream);
    if (jpegProperties) jpegProperties->CopyTo(extraction.container);

    const GdiPlusSession session(gdiPlus_);
    if (!session.IsStarted()) return E_FAIL;
    GdiPlusImage image(session);
    if (IsSafeToDecode(extraction.stream)) Load(image, extraction);
    CorrectMimeType(session, image, extraction);
    extraction.container.SetString(Key::ContainerFormat, FormatNameOf(extraction.mimeType));

    CMetaDataSection stream;
    const auto frames = image.IsDecoded() ? image.ReadFrames() : std::vector<ImageFrame>();
    if (frames.empty()) return AppendImageStream(extraction, stream);
    long number = 0;
    for (const ImageFrame& frame : frames) {
        RETURN_IF_FAILED(AppendImageStream(extraction, stream));
        stream.SetLong(Key::OriginalStreamNumber, number++);
        stream.SetDimension(Key::Resolution, {static_cast<long>(frame.width), static_cast<long>(frame.height)});
        stream.SetLong(Key::ColorDepth, static_cast<long>(frame.bitsPerPixel));
        if (!jpegProperties) frame.properties.CopyTo(extraction.container);
    }
    return S_OK;
} catch (...) {
    return KV_E_CATASTROPHIC;
}

HRESULT CImageMetaDataFactory::WriteToUri(BSTR uri, CMediaMetaData& source) {
    const CUriHolder location = CreateUri(uri, true);
    if (!location || !location->IsFile()) return E_FAIL;
    CMetaDataSection section;
    RETURN_IF_FAILED(source.GetContainerSection(section));
    const std::wstring mimeType = section.GetString(Key::MimeType);
    if (!Accepts(mimeType)) return E_FAIL;

    FileReplacement file(location->GetLocalPath());
    RETURN_IF_FAILED(file.OpenOriginal());
    const CMetaDataKeySet derived = FindFileSystemKeys(file.GetPath(), section);
    if (mimeType == JpegType) return WriteJpegProperties(file, section, derived);
    if (!IsSafeToEncodeAnew(CStreamWrapper(file.GetOriginal()))) return E_FAIL;
    const GdiPlusSession session(gdiPlus_);
    return session.IsStarted() ? WriteGdiPlusProperties(session, mimeType, file, section, derived) : E_FAIL;
}

}  // namespace kvds
