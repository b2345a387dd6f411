#pragma once

#include "access/accessors/SourceInfo.h"
#include "sources/SourceDirectory.h"
#include "sources/wml/WmlAccessors.h"

namespace kvds {

/// What the directories of the media player's library have in common.
class CWMLDirectory : public CSourceDirectory {
protected:
    CWMLDirectory(const std::wstring& uri, const WmlContextPtr& context) : CSourceDirectory(uri), context_(context) {}

    /// Serves a request about a child, whose id is not empty.
    virtual HRESULT ServeChild(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) const = 0;

    /// The URI by which the metadata of the directory, or of a subdirectory, is looked up.
    virtual std::wstring MetaDataUriOf(const std::wstring& childId) const { return UriOf(childId); }

    /// Serves what describes the directory or a subdirectory, without opening it.
    HRESULT DescribeContainer(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) const {
        if (accessorName == Accessor::BasicInfo) return CreateWMLContainerBasicInfo(accessor);
        if (accessorName == Accessor::SourceInfo) return CreateSourceInfo(UriOf(childId).c_str(), accessor);
        if (accessorName != Accessor::LowLevelGetMetaData) return S_OK;
        return CreateWMLLowLevelGetMetaData(MetaDataUriOf(childId), context_, accessor);
    }

    const WmlContextPtr context_;

private:
    HRESULT Serve(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) final {
        if (!childId.empty()) return ServeChild(childId, accessorName, accessor);
        if (accessorName == Accessor::Directory) return ServeItself(accessor);
        return DescribeContainer(childId, accessorName, accessor);
    }
};

}  // namespace kvds
