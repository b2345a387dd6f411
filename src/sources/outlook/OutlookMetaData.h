#pragma once

#include <string>

#include "sources/outlook/OutlookContext.h"

namespace kvds {

inline constexpr wchar_t EmailMediaClass[] = L"object.item.applicationItem.email";

/// The accessor that turns the MAPI properties of a folder or item into metadata.
HRESULT CreateOutlookLowLevelGetMetaData(const OutlookContextPtr& context, IMAPIProp* object, const std::wstring& uri,
                                         IUnknown** accessor);

}  // namespace kvds
