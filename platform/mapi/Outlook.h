#pragma once

#include <objbase.h>

namespace kvds::mapi {

/// Makes Outlook's application object. Called by name, it finds an item of the profile and notes that it was shown:
///
///     application.GetNamespace("MAPI").GetItemFromID(item, store).Display()
HRESULT CreateOutlookApplication(IUnknown* outer, REFIID iid, void** object);

}  // namespace kvds::mapi
