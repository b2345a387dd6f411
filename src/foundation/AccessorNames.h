/*
 * Holds the accessor names as constants laid out like BSTRs, so that a call such as GetAccessor
 * can take one without a string being allocated or freed. Comparing one with a text is exact, case
 * included.
 */
#pragma once

#include "foundation/com/Bstr.h"

/// The names by which accessors are asked for.
namespace kvds::Accessor {

// As a BSTR each name points into constant storage. It may serve only as an in-parameter: a callee
// that freed or changed it would corrupt memory or crash. To hand one out, make a copy with
// CopyToBstr.
inline constexpr BstrLiteral BasicDirEntry = L"KVDS.Accessor.BasicDirEntry";
inline constexpr BstrLiteral BasicInfo = L"KVDS.Accessor.BasicInfo";
inline constexpr BstrLiteral CreateStream = L"KVDS.Accessor.CreateStream";
inline constexpr BstrLiteral Directory = L"KVDS.Accessor.Directory";
inline constexpr BstrLiteral GetDirectoryEnumerator = L"KVDS.Accessor.GetDirectoryEnumerator";
inline constexpr BstrLiteral GetFindFileEnumerator = L"KVDS.Accessor.GetFindFileEnumerator";
inline constexpr BstrLiteral GetObjectMediaType = L"KVDS.Accessor.GetObjectMediaType";
inline constexpr BstrLiteral GetObjectMetaData = L"KVDS.Accessor.GetObjectMetaData";
inline constexpr BstrLiteral GetObjectThumbnail = L"KVDS.Accessor.GetObjectThumbnail";
inline constexpr BstrLiteral LaunchItem = L"KVDS.Accessor.LaunchItem";
inline constexpr BstrLiteral LowLevelCreateStream = L"KVDS.Accessor.LowLevelCreateStream";
inline constexpr BstrLiteral LowLevelGetMediaType = L"KVDS.Accessor.LowLevelGetMediaType";
inline constexpr BstrLiteral LowLevelGetMetaData = L"KVDS.Accessor.LowLevelGetMetaData";
inline constexpr BstrLiteral LowLevelGetThumbnail = L"KVDS.Accessor.LowLevelGetThumbnail";
inline constexpr BstrLiteral MetaDataControl = L"KVDS.Accessor.MetaDataControl";
inline constexpr BstrLiteral SourceInfo = L"KVDS.Accessor.SourceInfo";
inline constexpr BstrLiteral Stream = L"KVDS.Accessor.Stream";
inline constexpr BstrLiteral SubscribeEvents = L"KVDS.Accessor.SubscribeEvents";

}  // namespace kvds::Accessor
