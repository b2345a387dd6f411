#pragma once

#include "foundation/com/Com.h"
#include "sources/outlook/OutlookContext.h"

namespace kvds {

/// Lists the profile's stores by their names.
HRESULT CreateOutlookRootDirectory(const OutlookContextPtr& context, IKVDSDirectory** root);

/// Lists those of "calendar", "contacts", "drafts", "journal", "mail", "notes" and "tasks" that the store has.
HRESULT CreateOutlookStoreDirectory(const OutlookContextPtr& context, IMsgStore* store, const std::wstring& uri,
                                    IUnknown** directory);

/// Lists the subfolders, then the items; MapiEntryId.h has the form of their ids.
HRESULT CreateOutlookFolderDirectory(const OutlookContextPtr& context, IMAPIFolder* folder, const std::wstring& uri,
                                     IUnknown** directory);

}  // namespace kvds
