/*
 * Looks up the filter class for the extension of a stream's name, creates the filter and has it
 * load the stream. LoadFilter works only between Open and Close. The lock covers the flag and the
 * cache, but not the creating and loading.
 */
#include "framework/services/FilterHost.h"

#include <filter.h>
#include <filterr.h>
#include <shlwapi.h>

#include "foundation/com/Registry.h"
#include "foundation/com/TaskMemory.h"

namespace kvds::framework {
namespace {

// Goes from the extension to its persistent handler, and from there to the class registered for
// IID_IFilter. A null value name reads the default value of a key.
std::optional<CLSID> ReadFilterClass(const std::wstring& extension) {
    const auto handler = GetRegistryText(HKEY_CLASSES_ROOT, extension + L"\\PersistentHandler", nullptr);
    if (!handler) return std::nullopt;
    const std::wstring key = L"CLSID\\" + *handler + L"\\PersistentAddinsRegistered\\" + GuidToText(IID_IFilter);
    const auto text = GetRegistryText(HKEY_CLASSES_ROOT, key, nullptr);
    CLSID clsid;
    return text && SUCCEEDED(CLSIDFromString(text->c_str(), &clsid)) ? std::optional(clsid) : std::nullopt;
}

}  // namespace

STDMETHODIMP CFilterHost::Open() {
    const CCritSecLock guard(&lock_);
    isOpen_ = true;
    return S_OK;
}

STDMETHODIMP CFilterHost::Close() {
    const CCritSecLock guard(&lock_);
    isOpen_ = false;
    classByExtension_.clear();
    return S_OK;
}

STDMETHODIMP CFilterHost::LoadFilter(IStream* stream, IUnknown** filter) try {
    RETURN_IF_FAILED(ClearOut(filter));
    if (!stream) return E_INVALIDARG;
    STATSTG status{};
    RETURN_IF_FAILED(stream->Stat(&status, STATFLAG_DEFAULT));
    // Stat leaves the name for the caller to free. It may be null, which then counts as no
    // extension.
    const CoTaskMemPtr<wchar_t> name(status.pwcsName);

    CLSID clsid;
    RETURN_IF_FAILED(FindFilterClass(PathFindExtensionW(NullToEmpty(name.get())), clsid));
    ComPtr<IPersistStream> loader;
    RETURN_IF_FAILED(CreateInstance(clsid, IID_PPV_ARGS(&loader)));
    RETURN_IF_FAILED(loader->Load(stream));
    return SetOut(filter, loader);
}
CATCH_RETURN()

HRESULT CFilterHost::FindFilterClass(const std::wstring& extension, CLSID& clsid) {
    const CCritSecLock guard(&lock_);
    if (!isOpen_) return E_UNEXPECTED;
    const auto [entry, isNew] = classByExtension_.try_emplace(extension);
    // A lookup that finds nothing is kept as well, so a filter registered later is not seen until
    // Close has cleared the map.
    if (isNew && !extension.empty()) entry->second = ReadFilterClass(extension);
    return entry->second ? SetOut(&clsid, *entry->second) : FILTER_E_UNKNOWNFORMAT;
}

}  // namespace kvds::framework
