#pragma once

#include "foundation/com/Bstr.h"

/// The terms in which registration tells the URI access factory which provider serves what.
namespace kvds::ProviderRegistration {

inline constexpr GUID UriAccessCategory{0x730F257A, 0x188D, 0x4B5D, {0x8C, 0xC7, 0xD1, 0xF1, 0x80, 0x51, 0x14, 0xC2}};
inline constexpr GUID DirAccCategory{0xA95B1354, 0x6782, 0x4FA6, {0xB8, 0xB3, 0x82, 0xB3, 0x8C, 0x33, 0x97, 0xB4}};

inline constexpr BstrLiteral OwnVendor = L"Keva AG";

// The attributes of a registration.
inline constexpr BstrLiteral ProviderType = L"ProviderType";
inline constexpr BstrLiteral Schema = L"Schema";
inline constexpr BstrLiteral ObjectType = L"ObjectType";
inline constexpr BstrLiteral Priority = L"Priority";
inline constexpr BstrLiteral Clsid = L"Clsid";

// The two provider types. The second is also the attribute that holds such a provider's accessor name.
inline constexpr BstrLiteral UriAccess = L"UriAccess";
inline constexpr BstrLiteral DirAcc = L"DirAcc";

/// In place of a scheme or an accessor name: every one.
inline constexpr BstrLiteral Any = L"*";

}  // namespace kvds::ProviderRegistration
