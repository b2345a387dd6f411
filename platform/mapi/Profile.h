#pragma once

#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "foundation/com/Mapi.h"

namespace kvds::mapi {

using Binary = std::vector<BYTE>;
using Value = std::variant<ULONG, bool, FILETIME, std::wstring, Binary>;

/// Values by property id. A text is handed out in whichever form is asked for.
using Properties = std::map<ULONG, Value>;

/// A folder or message.
struct Entry {
    const Binary& Id() const { return std::get<Binary>(properties.at(PROP_ID(PR_ENTRYID))); }
    ULONG Type() const { return std::get<ULONG>(properties.at(PROP_ID(PR_OBJECT_TYPE))); }

    /// This entry or one below it; NULL when none has the id.
    const Entry* Find(std::span<const BYTE> id) const;

    Properties properties;
    std::vector<Entry> children{};
    std::vector<Properties> recipients{};
};

struct Store {
    const Binary& Id() const { return std::get<Binary>(properties.at(PROP_ID(PR_ENTRYID))); }

    Properties properties;
    Entry root;
    /// As stores were before Unicode: 8-bit texts only, tables that are busy at first, and folders that have no
    /// hierarchy table unless they have subfolders.
    bool isOld;
};

/// The two stores of the default profile, which never change.
std::span<const Store> GetStores();
/// NULL when there is no such store.
const Store* FindStore(std::span<const BYTE> id);

/// The name of a named property; NULL when there is none.
const MAPINAMEID* FindPropertyName(ULONG id);

}  // namespace kvds::mapi
