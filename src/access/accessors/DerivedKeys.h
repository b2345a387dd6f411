#pragma once

#include <string>

#include "foundation/com/Com.h"

// The metadata that follows from where an object is, not from its content.
namespace kvds {

/// The last element of the URI's path, unescaped, with its trailing "/" if it has one.
std::wstring GetUriFileName(const wchar_t* uri);

/// Sets the URI itself, the file name and its extension and, for a local file, the folder that it is in.
HRESULT FillDerivedKeys(IKVCFMetaData* metaData, const wchar_t* uri);

/// Sets the first there is of the title, the file name, the child id and the URI's file name.
HRESULT FillTitleOrFileName(IKVCFMetaData* metaData, const wchar_t* childId, const wchar_t* uri);

}  // namespace kvds
