#include "access/accessors/MediaTypeDescriptor.h"

#include <algorithm>

#include "foundation/com/ComException.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"

namespace kvds {
namespace {

constexpr std::wstring_view LeadingTypes[] = {L"VIDEO", L"AUDIO", L"IMAGE"};

std::ptrdiff_t RankOf(std::wstring_view streamType) {
    return std::ranges::find(LeadingTypes, streamType) - LeadingTypes;
}

std::wstring NameIn(const CPropertyHelper& properties, const wchar_t* key) {
    return properties.Has(key) ? properties.GetString(key) : L"UNKNOWN";
}

}  // namespace

CMediaTypeDescriptor::CMediaTypeDescriptor(IKVCFMetaData* metaData) {
    CPropertyHelper properties;
    if (metaData) {
        ThrowIfFailed(properties.AttachToProperties(metaData));
        ReadStreams(metaData);
    }
    containerText_ = L"CONTAINER." + NameIn(properties, Key::ContainerFormat);
}

void CMediaTypeDescriptor::ReadStreams(IKVCFMetaData* metaData) {
    if (FAILED(metaData->GetStreamCount(&streamCount_))) streamCount_ = 0;

    std::multimap<std::ptrdiff_t, std::wstring> textsByRank;
    for (long index = 0; index < streamCount_; ++index) {
        ComPtr<IKVCFPropertyContainer> container;
        if (FAILED(metaData->GetStreamProperties(index, &container))) return;
        const CPropertyHelper stream(container.Get());
        const std::wstring type = NameIn(stream, Key::StreamType);
        textsByRank.emplace(RankOf(type), type + L'.' + NameIn(stream, Key::StreamFormat));
    }
    for (long slot = 0; const auto& [rank, text] : textsByRank) SetStreamText(slot++, text.c_str());
}

std::wstring CMediaTypeDescriptor::ToString() const {
    std::wstring line = containerText_ + L'{';
    for (long slot = 0; slot < streamCount_; ++slot) {
        if (slot > 0) line += L',';
        if (const auto text = streamTexts_.find(slot); text != streamTexts_.end()) line += text->second;
    }
    return line + L'}';
}

}  // namespace kvds
