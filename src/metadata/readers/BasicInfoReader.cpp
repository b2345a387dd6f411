#include "metadata/readers/BasicInfoReader.h"

#include "foundation/AccessorNames.h"
#include "foundation/Errors.h"
#include "foundation/FileTime.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/com/Variant.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/uri/Uri.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeTypeRegistry.h"

namespace kvds {
namespace {

bool AreTimesRequested(const CMetaDataKeys* requested) {
    return IsAnyRequested(requested, {Key::CreationTime, Key::ModificationTime, Key::AccessTime});
}

/// Only a file's extension counts; what a web address ends in says little about its content.
CMetaDataKeySet GetMimeTypesForName(const wchar_t* name) {
    const CUriHolder uri = CreateUri(name);
    if (!uri || !uri->IsFile()) return {};
    const std::wstring_view path = uri->GetLocalPath();
    const std::size_t dot = path.rfind(L'.');
    if (dot == path.npos) return {};
    return CMimeTypeRegistry::Instance().GetMimeTypesForExtension(path.substr(dot));
}

/// The content is looked at only when the name does not settle it. Empty when neither tells.
std::wstring FindMimeType(IStream* stream, const wchar_t* name) {
    CMetaDataKeySet candidates = GetMimeTypesForName(name);
    if (candidates.GetCount() != 1) {
        CMetaDataKeySet sniffed = CMimeTypeRegistry::Instance().SniffStream(stream);
        if (sniffed.GetCount() > 0) candidates = std::move(sniffed);
    }
    return NullToEmpty(candidates.GetAt(0));
}

void WriteTypeAndClass(IStream* stream, const wchar_t* name, const CMetaDataSection& container) {
    std::wstring mimeType = container.GetString(Key::MimeType);
    if (mimeType.empty()) mimeType = FindMimeType(stream, name);
    if (!mimeType.empty()) container.SetString(Key::MimeType, mimeType);

    const CMetaDataKeySet classes = CMimeTypeRegistry::Instance().GetClassesForMimeType(mimeType);
    container.SetString(Key::UPnPMediaClass, classes.GetCount() > 0 ? classes.GetAt(0) : MediaClass::Item);
}

}  // namespace

HRESULT CBasicInfoReader::ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) {
    if (!CStreamWrapper(stream).SeekTo(0)) return KV_E_CANNOT_SEEK;
    long streamCount = 0;
    RETURN_IF_FAILED(target.GetStreamCount(streamCount));
    if (streamCount > 0) return S_FALSE;
    CMetaDataSection container;
    RETURN_IF_FAILED(target.GetContainerSection(container));

    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_DEFAULT))) status = {};
    const CoTaskMemPtr<wchar_t> name(status.pwcsName);

    if (IsAnyRequested(requested, {Key::MimeType, Key::UPnPMediaClass}))
        WriteTypeAndClass(stream, name.get(), container);
    if (AreTimesRequested(requested) && ToTicks(status.ctime) != 0 && ToTicks(status.mtime) != 0) {
        container.SetDateTime(Key::CreationTime, status.ctime);
        container.SetDateTime(Key::ModificationTime, status.mtime);
    }
    return S_OK;
}

HRESULT CBasicInfoReader::ExtractFromDirectory(const CMetaDataKeys* requested, IKVDSDirectory* directory, BSTR entry,
                                               CMediaMetaData& target) {
    CMetaDataSection container;
    RETURN_IF_FAILED(target.GetContainerSection(container));
    if (!AreTimesRequested(requested)) return S_OK;

    Variant accessor;
    RETURN_IF_FAILED(directory->GetAccessor(entry, Accessor::BasicInfo, accessor.Put()));
    ComPtr<IKVDSDirEntryBasicInfo> info;
    if (FAILED(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&info)))) return E_FAIL;

    // A source leaves a time that it does not know as it finds it.
    FILETIME creation = UnknownTime;
    FILETIME lastWrite = UnknownTime;
    FILETIME lastAccess = UnknownTime;
    RETURN_IF_FAILED(info->GetTimes(&creation, &lastWrite, &lastAccess));
    if (IsKnown(creation)) container.SetDateTime(Key::CreationTime, creation);
    if (IsKnown(lastWrite)) container.SetDateTime(Key::ModificationTime, lastWrite);
    return S_OK;
}

}  // namespace kvds
