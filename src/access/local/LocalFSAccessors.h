#pragma once

#include "foundation/com/Com.h"

// Small accessors that are bound to one local path.
namespace kvds {

/// A stream that is opened for writing creates the file when it is missing.
HRESULT CreateLocalFSLowLevelCreateStream(const wchar_t* path, IUnknown** accessor);

HRESULT CreateLocalFSSubscribeEvents(const wchar_t* path, IUnknown** accessor);

/// Tells the path as a file URL.
HRESULT CreateLocalFSSourceInfo(const wchar_t* path, IUnknown** accessor);

}  // namespace kvds
