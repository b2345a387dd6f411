#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Opens a file, with the arguments of CreateFileW, as a stream that any thread may use.
HRESULT CreateFileStream(const wchar_t* path, DWORD desiredAccess, DWORD shareMode,
                         SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                         HANDLE templateFile, IStream** stream);

}  // namespace kvds
