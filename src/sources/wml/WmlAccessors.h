#pragma once

#include <string>

#include "sources/wml/WmlContext.h"

namespace kvds {

// The library tells neither times nor sizes.
HRESULT CreateWMLContainerBasicInfo(IUnknown** accessor);
HRESULT CreateWMLItemBasicInfo(IUnknown** accessor);

/// A directory's metadata: the UPnP class of the category, or sub-category, with which the URI's path begins.
HRESULT CreateWMLLowLevelGetMetaData(const std::wstring& uri, const WmlContextPtr& context, IUnknown** accessor);

}  // namespace kvds
