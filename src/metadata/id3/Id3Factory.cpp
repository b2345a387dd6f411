#include "metadata/id3/Id3Factory.h"

#include <algorithm>

#include "foundation/Errors.h"
#include "metadata/engine/StreamEditor.h"
#include "metadata/mime/MimeTypeRegistry.h"

namespace kvds {
namespace {

/// The MIME type may come from the file's name alone. Most formats find their parts by offset or by a signature at the
/// very start, so a tag in front would ruin them.
bool IsOfAnotherFormat(IStream* stream) {
    const CMetaDataKeySet sniffed = CMimeTypeRegistry::Instance().SniffStream(stream);
    return sniffed.GetCount() > 0 && std::ranges::none_of(sniffed, [](const std::wstring& mimeType) {
               return IsMimeTypeAmong(mimeType, {L"audio/mpeg", L"audio/mp1", L"audio/mp2", L"audio/x-aac"});
           });
}

}  // namespace

HRESULT CId3Factory::CheckWriteToStream(IStream* stream, CMediaMetaData& source) {
    std::vector<Edit> edits;
    return Plan(CStreamWrapper(stream), source, edits);
}

HRESULT CId3Factory::WriteToStream(CStreamEditor& editor, CMediaMetaData& source) {
    std::vector<Edit> edits;
    if (const HRESULT result = Plan(editor.GetStream(), source, edits); result != S_OK) return result;
    for (const Edit& edit : edits) RETURN_IF_FAILED(editor.Replace(edit.offset, edit.size, edit.bytes));
    return S_OK;
}

HRESULT CId3Factory::Plan(CStreamWrapper stream, CMediaMetaData& source, std::vector<Edit>& edits) {
    CMetaDataSection section;
    RETURN_IF_FAILED(source.GetContainerSection(section));
    if (!Accepts(section.GetString(Key::MimeType))) return S_FALSE;
    if (!stream.SeekTo(0)) return KV_E_CANNOT_SEEK;
    return IsOfAnotherFormat(stream.Get()) ? S_FALSE : PlanEdits(stream, section, edits);
}

}  // namespace kvds
