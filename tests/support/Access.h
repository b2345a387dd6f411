#pragma once

// Reaching objects as a client does, through the registered URI access factory.

#include <string>
#include <vector>

#include "foundation/ChildAccessor.h"
#include "support/Test.h"

namespace kvds::test {

/// Each call creates the factory, which is slow unless the test holds one meanwhile.
HRESULT TryAccessor(const std::wstring& uri, BSTR name, VARIANT* accessor = Variant().Put());
HRESULT TryAccessor(const ComPtr<IKVDSDirectory>& directory, const std::wstring& childId, BSTR name,
                    VARIANT* accessor = Variant().Put());

/// AccessorOf<IStream>(uri, Accessor::Stream), or AccessorOf<IStream>(directory, childId, Accessor::Stream).
template <class Interface>
ComPtr<Interface> AccessorOf(const auto&... objectAndName) {
    Variant answer;
    ComPtr<Interface> accessor;
    ThrowIfFailed(TryAccessor(objectAndName..., answer.Put()));
    ThrowIfFailed(QueryInterfaceFromVariant(answer, IID_PPV_ARGS(&accessor)));
    return accessor;
}

inline ComPtr<IKVDSDirectory> DirectoryAt(const std::wstring& uri) {
    return AccessorOf<IKVDSDirectory>(uri, Accessor::Directory);
}

ComPtr<IKVDSDirectoryEnumerator> EnumeratorOf(const ComPtr<IKVDSDirectory>& directory,
                                              const std::wstring& childId = {});
bool MoveNext(const ComPtr<IKVDSDirectoryEnumerator>& enumerator);
/// The ids that are still to come.
std::vector<std::wstring> IdsOf(const ComPtr<IKVDSDirectoryEnumerator>& enumerator);

std::wstring SourceUriOf(const ComPtr<IKVDSDirEntrySourceInfo>& sourceInfo);
void SetLastWriteTime(const std::wstring& path, FILETIME time);

/// From the position on, at most so many bytes.
std::string ReadText(const ComPtr<IStream>& stream, ULONG count = 4096);

}  // namespace kvds::test
