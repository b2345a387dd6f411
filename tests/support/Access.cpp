#include "support/Access.h"

#include "foundation/com/Handles.h"

namespace kvds::test {

HRESULT TryAccessor(const std::wstring& uri, BSTR name, VARIANT* accessor) {
    return Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory)->GetAccessor(Bstr(uri).Get(), name, accessor);
}

HRESULT TryAccessor(const ComPtr<IKVDSDirectory>& directory, const std::wstring& childId, BSTR name,
                    VARIANT* accessor) {
    return directory->GetAccessor(Bstr(childId).Get(), name, accessor);
}

ComPtr<IKVDSDirectoryEnumerator> EnumeratorOf(const ComPtr<IKVDSDirectory>& directory, const std::wstring& childId) {
    const auto accessor = AccessorOf<IKVDSGetDirectoryEnumerator>(directory, childId, Accessor::GetDirectoryEnumerator);
    ComPtr<IKVDSDirectoryEnumerator> enumerator;
    ThrowIfFailed(accessor->GetDirectoryEnumerator(0, &enumerator));
    return enumerator;
}

bool MoveNext(const ComPtr<IKVDSDirectoryEnumerator>& enumerator) {
    VARIANT_BOOL hasCurrent = VARIANT_FALSE;
    ThrowIfFailed(enumerator->MoveNext(&hasCurrent));
    return hasCurrent;
}

std::vector<std::wstring> IdsOf(const ComPtr<IKVDSDirectoryEnumerator>& enumerator) {
    std::vector<std::wstring> ids;
    for (Bstr id; MoveNext(enumerator); ids.push_back(id.ToString())) {
        ThrowIfFailed(enumerator->GetCurrentChildId(id.Put()));
    }
    return ids;
}

std::wstring SourceUriOf(const ComPtr<IKVDSDirEntrySourceInfo>& sourceInfo) {
    Bstr uri;
    ThrowIfFailed(sourceInfo->GetSourceUri(uri.Put()));
    return uri.ToString();
}

void SetLastWriteTime(const std::wstring& path, FILETIME time) {
    const UniqueHandle file(
        NullIfInvalid(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file || !SetFileTime(file.get(), nullptr, nullptr, &time)) ThrowIfFailed(ResultFromLastError());
}

std::string ReadText(const ComPtr<IStream>& stream, ULONG count) {
    std::string text(count, '\0');
    ThrowIfFailed(stream->Read(text.data(), count, &count));
    return text.substr(0, count);
}

}  // namespace kvds::test
