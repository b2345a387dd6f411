#pragma once

#include "foundation/com/Bstr.h"

/// The names of the framework's value types.
namespace kvds::ValueType {

inline constexpr BstrLiteral Address = L"KVCF.PVT.Address";
inline constexpr BstrLiteral Boolean = L"KVCF.PVT.Boolean";
inline constexpr BstrLiteral DateTime = L"KVCF.PVT.DateTime";
inline constexpr BstrLiteral Dimension = L"KVCF.PVT.Dimension";
inline constexpr BstrLiteral Double = L"KVCF.PVT.Double";
inline constexpr BstrLiteral Int64 = L"KVCF.PVT.Int64";
inline constexpr BstrLiteral Long = L"KVCF.PVT.Long";
inline constexpr BstrLiteral LongPair = L"KVCF.PVT.LongPair";
inline constexpr BstrLiteral MultiLangString = L"KVCF.PVT.MultiLangString";
inline constexpr BstrLiteral String = L"KVCF.PVT.String";
inline constexpr BstrLiteral StringList = L"KVCF.PVT.StringList";
inline constexpr BstrLiteral StringStringPair = L"KVCF.PVT.StringStringPair";
inline constexpr BstrLiteral StringStringPairList = L"KVCF.PVT.StringStringPairList";

}  // namespace kvds::ValueType

/// The names of the fields of compound values.
namespace kvds::Field {

inline constexpr BstrLiteral Ticks = L"Ticks";
inline constexpr BstrLiteral Year = L"Year";
inline constexpr BstrLiteral Month = L"Month";
inline constexpr BstrLiteral Day = L"Day";
inline constexpr BstrLiteral Hour = L"Hour";
inline constexpr BstrLiteral Minute = L"Minute";
inline constexpr BstrLiteral Second = L"Second";
inline constexpr BstrLiteral Width = L"Width";
inline constexpr BstrLiteral Height = L"Height";
inline constexpr BstrLiteral First = L"First";
inline constexpr BstrLiteral MultiValue = L"multiValue";
inline constexpr BstrLiteral Street = L"Street";
inline constexpr BstrLiteral PostalCode = L"PostalCode";
inline constexpr BstrLiteral City = L"City";
inline constexpr BstrLiteral StateOrProvince = L"StateOrProvince";
inline constexpr BstrLiteral Country = L"Country";

}  // namespace kvds::Field
