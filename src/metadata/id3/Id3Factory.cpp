#include "metadata/id3/Id3Factory.h"

#include "foundation/Errors.h"
#include "metadata/id3/StreamEditor.h"

namespace kvds {

HRESULT CId3Factory::CheckWriteToStream(IStream* stream, CMediaMetaData& source) {
    std::vector<Edit> edits;
    return Plan(CStreamWrapper(stream), source, edits);
}

HRESULT CId3Factory::WriteToStream(IStream* stream, CMediaMetaData& source) {
    const CStreamWrapper content(stream);
    std::vector<Edit> edits;
    if (const HRESULT result = Plan(content, source, edits); result != S_OK) return result;

    CStreamEditor editor(content);
    for (const Edit& edit : edits) RETURN_IF_FAILED(editor.Replace(edit.offset, edit.size, edit.bytes));
    return S_OK;
}

HRESULT CId3Factory::Plan(CStreamWrapper stream, CMediaMetaData& source, std::vector<Edit>& edits) {
    CMetaDataSection section;
    RETURN_IF_FAILED(source.GetContainerSection(section));
    if (!Accepts(section.GetString(Key::MimeType))) return S_FALSE;
    return stream.SeekTo(0) ? PlanEdits(stream, section, edits) : KV_E_CANNOT_SEEK;
}

}  // namespace kvds
