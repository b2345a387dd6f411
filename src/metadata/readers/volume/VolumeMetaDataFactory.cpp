/*
 * Gives a folder its media class: that of a disc if it holds one, otherwise that of the place
 * where it is stored. ExtractFromDirectory gets the folder and its source URI, and ClassOfFolder
 * decides in two steps. StorageAt first judges by the drive type, which settles drives that are
 * not searched for discs. For the rest, either the disc manager or the layout tests of
 * ProbedFolder name the disc, and without one the storage class stands. The questions about drives
 * go through DriveQueries, and the classes are pointers to constants that nobody frees.
 */
#include "metadata/readers/volume/VolumeMetaDataFactory.h"

#include <shlwapi.h>

#include "foundation/AccessorNames.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "metadata/readers/volume/ProbedFolder.h"

namespace kvds {
namespace {

/// What a folder is by its place alone.
struct Storage {
    const wchar_t* mediaClass;
    // When false, the folder's contents are not probed at all.
    bool mayHoldDisc;
};

// A disc's files may also lie in an ordinary folder, as after copying them to a hard disk.
constexpr Storage PlainFolder{L"object.container.storageFolder", true};
constexpr Storage OtherDrive{L"object.container.storageVolume", false};
constexpr Storage FloppyDrive{L"object.container.storageVolume.floppyStorage", false};
constexpr Storage OpticalDrive{L"object.container.storageVolume.discStorage", true};
constexpr Storage RemovableDrive{L"object.container.storageVolume.removableStorage", true};
constexpr Storage NetworkDrive{L"object.container.storageVolume.networkStorage", false};

namespace DiscClass {
constexpr wchar_t Dvd[] = L"object.container.disc.videoDisc.dvd";
constexpr wchar_t VideoCd[] = L"object.container.disc.videoDisc.vcd";
constexpr wchar_t KaraokeVideoCd[] = L"object.container.disc.videoDisc.vcd.karaokeVcd";
constexpr wchar_t SuperVideoCd[] = L"object.container.disc.videoDisc.svcd";
constexpr wchar_t KaraokeSuperVideoCd[] = L"object.container.disc.videoDisc.svcd.karaokeSvcd";
constexpr wchar_t AudioCd[] = L"object.container.disc.audioDisc.cd";
constexpr wchar_t DvdAudio[] = L"object.container.disc.audioDisc.dvd";
constexpr wchar_t BluRay[] = L"object.container.disc.videoDisc.bluRay";
constexpr wchar_t HdDvd[] = L"object.container.disc.videoDisc.hddvd";
}  // namespace DiscClass

HRESULT GetSourceUri(IKVDSDirectory* folder, Bstr& uri) {
    ComPtr<IKVDSDirEntrySourceInfo> source;
    RETURN_IF_FAILED(GetChildAccessor(folder, nullptr, Accessor::SourceInfo, IID_PPV_ARGS(&source)));
    return source->GetSourceUri(uri.Put());
}

/// Empty unless the URI is that of a drive's root.
std::wstring DriveRootOf(const Bstr& uri) {
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    return !uri.IsEmpty() && PathCreateFromUrlW(uri.Get(), path, &length, 0) == S_OK && PathIsRootW(path) ? path : L"";
}

Storage StorageAt(DriveQueries& drives, const std::wstring& root) {
    // An empty root also stands for folders of providers that have no drive.
    if (root.empty()) return PlainFolder;
    switch (drives.GetType(root.c_str())) {
    case DRIVE_CDROM: return OpticalDrive;
    case DRIVE_REMOTE: return NetworkDrive;
    case DRIVE_REMOVABLE:
        // Windows reports floppy drives as removable, so the letters A and B tell them apart.
        return StartsWithIgnoreCase(root, L"A") || StartsWithIgnoreCase(root, L"B") ? FloppyDrive : RemovableDrive;
    default: return OtherDrive;
    }
}

// The class of a disc is NULL where there is no disc.

const wchar_t* ClassOfKind(DiscKind kind) {
    switch (kind) {
    case DiscKind::KaraokeVideoCd: return DiscClass::KaraokeVideoCd;
    case DiscKind::KaraokeSuperVideoCd: return DiscClass::KaraokeSuperVideoCd;
    case DiscKind::VideoCd: return DiscClass::VideoCd;
    case DiscKind::SuperVideoCd: return DiscClass::SuperVideoCd;
    case DiscKind::DvdVideo:
    case DiscKind::DvdVideoWithVideoRm:
    case DiscKind::DvdRecording: return DiscClass::Dvd;
    case DiscKind::DvdAudio: return DiscClass::DvdAudio;
    case DiscKind::BluRayRecording:
    case DiscKind::BluRayMovie: return DiscClass::BluRay;
    case DiscKind::HdDvd: return DiscClass::HdDvd;
    default: return nullptr;
    }
}

/// The order decides for a disc with several layouts.
const wchar_t* ClassOfContents(DriveQueries& drives, ProbedFolder folder, const std::wstring& root) {
    // A lambda, so the KARAOKE folder is looked up only once a Video CD layout has been found.
    const auto isKaraoke = [&] { return folder.Subfolder(L"KARAOKE").Exists(); };

    // A disc with both video and audio DVD folders is thus a video DVD, and a Video CD that also
    // has audio tracks stays a Video CD.
    if (HasDvdVideo(folder) || HasDvdRecording(folder)) return DiscClass::Dvd;
    if (HasSuperVideoCd(folder)) return isKaraoke() ? DiscClass::KaraokeSuperVideoCd : DiscClass::SuperVideoCd;
    if (HasVideoCd(folder)) return isKaraoke() ? DiscClass::KaraokeVideoCd : DiscClass::VideoCd;
    if (HasDvdAudio(folder)) return DiscClass::DvdAudio;
    // MCI needs a drive, so a folder that is not a root is never asked for audio tracks.
    if (!root.empty() && HasAudioCd(drives, root)) return DiscClass::AudioCd;
    if (HasBluRay(folder)) return DiscClass::BluRay;
    if (HasHdDvd(folder)) return DiscClass::HdDvd;
    return nullptr;
}

const wchar_t* ClassOfFolder(DriveQueries& drives, const ComPtr<IKVDSDirectory>& folder, const Bstr& sourceUri) {
    const std::wstring root = DriveRootOf(sourceUri);
    const Storage storage = StorageAt(drives, root);
    if (!storage.mayHoldDisc) return storage.mediaClass;

    const CUriHolder uri = CreateUri(sourceUri.Get());
    const std::wstring path = uri && uri->IsFile() ? uri->GetLocalPath() : std::wstring();
    // With a file system that Windows does not know, there are no files to look for, so the disc
    // manager has to judge. If it finds nothing, the contents are not tried after it. A folder
    // without a file path is judged by its contents alone.
    const wchar_t* const discClass = !path.empty() && drives.HasUnrecognizedVolume(path.c_str())
                                         ? ClassOfKind(drives.DetectDisc(path.c_str()))
                                         : ClassOfContents(drives, ProbedFolder(folder), root);
    return discClass ? discClass : storage.mediaClass;
}

}  // namespace

HRESULT CVolumeMetaDataFactory::ExtractFromDirectory(const CMetaDataKeys*, IKVDSDirectory* directory, BSTR entry,
                                                     CMediaMetaData& target) {
    ComPtr<IKVDSDirectory> folder;
    RETURN_IF_FAILED(GetChildAccessor(directory, entry, Accessor::Directory, IID_PPV_ARGS(&folder)));
    Bstr sourceUri;
    // Fetched before the container is touched, so a folder whose source is unknown fails with
    // nothing written.
    RETURN_IF_FAILED(GetSourceUri(folder.Get(), sourceUri));

    CMetaDataSection container;
    RETURN_IF_FAILED(target.GetContainerSection(container));
    container.SetString(Key::UPnPMediaClass, ClassOfFolder(*drives_, folder, sourceUri));
    return S_OK;
}

}  // namespace kvds
