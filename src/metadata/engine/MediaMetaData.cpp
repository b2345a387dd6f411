#include "metadata/engine/MediaMetaData.h"

namespace kvds {

HRESULT CMediaMetaData::GetStreamSection(long index, CMetaDataSection& section) const {
    ComPtr<IKVCFPropertyContainer> container;
    RETURN_IF_FAILED(metaData_->GetStreamProperties(index, &container));
    section.Attach(container.Get());
    return S_OK;
}

HRESULT CMediaMetaData::AppendStream(const wchar_t* streamType, CMetaDataSection& section) const {
    RETURN_IF_FAILED(AddStream(-1));
    long count = 0;
    RETURN_IF_FAILED(GetStreamCount(count));
    RETURN_IF_FAILED(GetStreamSection(count - 1, section));
    section.SetString(Key::StreamType, streamType);
    return S_OK;
}

}  // namespace kvds
