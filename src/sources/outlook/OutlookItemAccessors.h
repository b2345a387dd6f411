#pragma once

#include <string>

#include "sources/outlook/OutlookContext.h"

// The small accessors of Outlook's stores, folders and items.
namespace kvds {

/// Basic and source information of the root, a store or a standard folder.
HRESULT CreateOutlookContainerBasicInfo(const std::wstring& sourceUri, IUnknown** accessor);

/// Basic and source information of what a folder holds. The object type is 0 for the folder itself.
HRESULT CreateOutlookItemBasicInfo(const OutlookContextPtr& context, const std::wstring& sourceUri, IMAPIProp* object,
                                   ULONG objectType, IUnknown** accessor);

/// A message's plain-text body, in the system's 8-bit code page. E_INVALIDARG for any other object.
HRESULT CreateOutlookLowLevelCreateStream(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor);

/// E_NOTIMPL for any object but a message.
HRESULT CreateOutlookGetObjectMediaType(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor);

HRESULT CreateOutlookLaunchItem(const OutlookContextPtr& context, IMAPIProp* object, IUnknown** accessor);

}  // namespace kvds
