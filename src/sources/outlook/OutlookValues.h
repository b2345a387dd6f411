#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "foundation/properties/PropertyHelper.h"
#include "sources/outlook/MapiListings.h"

namespace kvds {

/// Street, postal code, city, state or province, country.
using PostalAddress = std::array<std::wstring, 5>;

/// What is known of a folder or item, by metadata key.
struct OutlookValues {
    /// A value that cannot be made or set is left out.
    void WriteTo(const CPropertyHelper& properties, const CPropertyValueFactory& factory) const;

    std::map<std::wstring, std::wstring> strings;
    std::map<std::wstring, FILETIME> times;
    std::map<std::wstring, MailAddress> pairs;
    std::map<std::wstring, bool> booleans;
    std::map<std::wstring, std::vector<MailAddress>> pairLists;
    std::map<std::wstring, PostalAddress> postalAddresses;
};

}  // namespace kvds
