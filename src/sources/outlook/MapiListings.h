#pragma once

#include <string>
#include <vector>

#include "sources/outlook/MapiTable.h"

// Each collector turns the rows of one kind of table into records, in the table's order.
namespace kvds {

struct CGetMessageStoresList {
    struct Store {
        CMapiEntryId entryId;
        std::wstring displayName;
    };

    /// A store without a name or an id ends the listing with a failed status.
    bool Add(MapiRow row);

    std::vector<Store> stores;
    HRESULT status = S_OK;
};

struct CFolderListing {
    struct Child {
        CMapiEntryId entryId;
        /// The display name, else the subject, else empty.
        std::wstring name;
        ULONG objectType;
    };

    bool Add(MapiRow row);

    std::vector<Child> children;
};

struct MailAddress {
    std::wstring displayName;
    std::wstring address;
};

struct CMailRecipients {
    bool Add(MapiRow row);

    std::vector<MailAddress> recipients;
};

HRESULT ListMessageStores(const CMapiLibrary& mapi, IMAPISession* session, CGetMessageStoresList& list);
/// The subfolders, then the messages.
HRESULT ListFolderChildren(const CMapiLibrary& mapi, IMAPIFolder* folder, CFolderListing& listing);
HRESULT ListRecipients(const CMapiLibrary& mapi, IMessage* message, CMailRecipients& list);

/// The first subfolder of that name; E_FAIL when there is none.
HRESULT FindSubfolderByName(const CMapiLibrary& mapi, IMAPIFolder* folder, std::wstring name, CMapiEntryId& entryId);

}  // namespace kvds
