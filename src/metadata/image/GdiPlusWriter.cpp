/*
 * Encodes an image anew into a draft, reads the draft back, and replaces the original only if both
 * agree. WriteDraft fills in the frames as they should be after the edits, and ReadsBack compares
 * them with what a fresh load of the draft gives. An encoder must exist for the exact MIME type,
 * or nothing is begun.
 */
#include "metadata/image/GdiPlusWriter.h"

#include <algorithm>

#include "metadata/image/GdiPlusImage.h"

namespace kvds {
namespace {

/// Tells the frames that the draft must have. S_FALSE, and no draft, when the image needs no change.
HRESULT WriteDraft(const GdiPlusSession& session, const ImageCodec& encoder, FileReplacement& file,
                   const CMetaDataSection& section, const CMetaDataKeys& derived, std::vector<ImageFrame>& frames) {
    // Local to this function, so that GDI+ has let go of the original before Commit replaces it.
    GdiPlusImage image(session);
    // A type that the content belies would have the file converted.
    if (!image.Load(file.GetPath()) || image.GetFormat() != encoder.format) return E_FAIL;
    frames = image.ReadFrames();
    if (frames.empty() || !image.SelectFirstFrame()) return E_FAIL;

    ImageProperties& properties = frames.front().properties;
    std::vector<ExifEdit> edits;
    RETURN_IF_FAILED(properties.PlanEdits(section, derived, edits));
    if (edits.empty()) return S_FALSE;
    if (!std::ranges::all_of(edits, [&](const ExifEdit& edit) { return image.Apply(edit); })) return E_FAIL;
    // Only the first frame is edited, so the others are expected to read back as they were.
    properties = properties.Edited(edits);

    RETURN_IF_FAILED(file.CreateDraft());
    return image.Save(file.GetDraftPath(), encoder.clsid);
}

bool ReadsBack(const GdiPlusSession& session, const std::wstring& path, const std::vector<ImageFrame>& frames) {
    // Gone on return, which closes the draft before it is committed.
    GdiPlusImage image(session);
    return image.Load(path) && image.IsDecoded() && image.ReadFrames() == frames;
}

}  // namespace

HRESULT WriteGdiPlusProperties(const GdiPlusSession& session, const std::wstring& mimeType, FileReplacement& file,
                               const CMetaDataSection& section, const CMetaDataKeys& derived) {
    const auto encoders = session.GetEncoders();
    const auto encoder = std::ranges::find(encoders, mimeType, &ImageCodec::mimeType);
    if (encoder == encoders.end()) return E_FAIL;

    std::vector<ImageFrame> frames;
    const HRESULT result = WriteDraft(session, *encoder, file, section, derived, frames);
    // S_FALSE means that the file already has what the section asks for: that is a success,
    // without a commit.
    if (result != S_OK) return FAILED(result) ? result : S_OK;
    return ReadsBack(session, file.GetDraftPath(), frames) ? file.Commit() : E_FAIL;
}

}  // namespace kvds
