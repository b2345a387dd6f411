#include "metadata/engine/FormatReader.h"

#include "foundation/Errors.h"

namespace kvds {

HRESULT CFormatReader::ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) {
    if (!IsWanted(requested)) return S_FALSE;
    if (DescribesStreams()) {
        long streamCount = 0;
        RETURN_IF_FAILED(target.GetStreamCount(streamCount));
        if (streamCount > 0) return S_FALSE;
    }

    Extraction extraction{requested, {}, CStreamWrapper(stream), target, CMetaDataSection()};
    RETURN_IF_FAILED(target.GetContainerSection(extraction.container));
    extraction.mimeType = extraction.container.GetString(Key::MimeType);
    if (!Accepts(extraction.mimeType)) return S_FALSE;
    return extraction.stream.SeekTo(0) ? Read(extraction) : KV_E_CANNOT_SEEK;
}

}  // namespace kvds
