#pragma once

#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"

namespace kvds {

/// The values of the object as a whole, or of one of its media streams.
using CMetaDataSection = CPropertyHelper;

/// The values of Key::StreamType.
namespace StreamType {
inline constexpr BstrLiteral Audio = L"AUDIO";
inline constexpr BstrLiteral Image = L"IMAGE";
inline constexpr BstrLiteral Text = L"TEXT";
inline constexpr BstrLiteral Video = L"VIDEO";
}  // namespace StreamType

/// What readers fill and writers read: a view of the caller's metadata object.
class CMediaMetaData {
public:
    explicit CMediaMetaData(IKVCFMetaData* metaData) : metaData_(metaData) {}

    HRESULT GetContainerSection(CMetaDataSection& section) const { return section.AttachToProperties(metaData_.Get()); }
    HRESULT GetStreamCount(long& count) const { return metaData_->GetStreamCount(&count); }
    HRESULT GetStreamSection(long index, CMetaDataSection& section) const;
    /// Inserts an empty stream before the position; -1 appends.
    HRESULT AddStream(long position) const { return metaData_->AddStream(position); }

    /// Appends a stream of the type and gives its section.
    HRESULT AppendStream(const wchar_t* streamType, CMetaDataSection& section) const;

private:
    const ComPtr<IKVCFMetaData> metaData_;
};

}  // namespace kvds
