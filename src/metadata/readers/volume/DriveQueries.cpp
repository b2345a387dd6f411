/*
 * Answers questions about a drive through the Windows volume functions, the disc manager and MCI.
 * HasAudioCd opens the drive as a CdAudioDevice for the length of the call, and its commands go
 * through the virtual SendMciCommand, which loads winmm.dll on demand.
 */
#include "metadata/readers/volume/DriveQueries.h"

#include <optional>

#include "disc/DiscManager.h"

namespace kvds {
namespace {

/// A drive opened as the MCI device "cdaudio". One that could not be opened answers nothing.
class CdAudioDevice {
public:
    CdAudioDevice(DriveQueries& drives, const std::wstring& drive) : drives_(drives) {
        MCI_OPEN_PARMSW open{};
        open.lpstrDeviceType = L"cdaudio";
        open.lpstrElementName = drive.c_str();
        if (drives_.SendMciCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE, &open) == 0) {
            device_ = open.wDeviceID;
        }
    }

    // A copy would close the same MCI device a second time.
    CdAudioDevice(const CdAudioDevice&) = delete;
    CdAudioDevice& operator=(const CdAudioDevice&) = delete;

    ~CdAudioDevice() {
        MCI_GENERIC_PARMS close{};
        if (device_) drives_.SendMciCommand(*device_, MCI_CLOSE, 0, &close);
    }

    /// Of the disc, or of a track when one is given.
    std::optional<DWORD_PTR> GetStatus(DWORD item, DWORD track = 0) {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        status.dwTrack = track;
        // MCI heeds dwTrack only when MCI_TRACK is set.
        const DWORD flags = track != 0 ? MCI_STATUS_ITEM | MCI_TRACK : MCI_STATUS_ITEM;
        if (!device_ || drives_.SendMciCommand(*device_, MCI_STATUS, flags, &status) != 0) return std::nullopt;
        return DWORD_PTR{status.dwReturn};
    }

private:
    DriveQueries& drives_;
    std::optional<MCIDEVICEID> device_;
};

}  // namespace

bool DriveQueries::HasUnrecognizedVolume(const wchar_t* path) {
    wchar_t fileSystem[100];
    // The error is read right after the failed call, before another can replace it. Other
    // failures, such as an empty drive, give false.
    return !GetVolumeInformationW(path, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, std::size(fileSystem)) &&
           GetLastError() == ERROR_UNRECOGNIZED_VOLUME;
}

DiscKind DriveQueries::DetectDisc(const wchar_t* path) {
    const std::wstring& folder = GetDiscManagerFolder();
    return folder.empty() ? DiscKind::None : DetectDiscType(path, folder.c_str());
}

MCIERROR DriveQueries::SendMciCommand(MCIDEVICEID device, UINT command, DWORD flags, void* parameters) {
    // A load that failed is tried again at the next call; the caller sees it as an MCI error like
    // any other.
    if (!multimedia_) multimedia_.reset(LoadLibraryW(L"winmm.dll"));

    decltype(&mciSendCommandW) send = nullptr;
    if (!multimedia_ || !BindExport(multimedia_.get(), "mciSendCommandW", send)) return MCIERR_CANNOT_LOAD_DRIVER;
    return send(device, command, flags, reinterpret_cast<DWORD_PTR>(parameters));
}

bool HasAudioCd(DriveQueries& drives, const std::wstring& root) {
    // The array size counts the terminating zero, so 3 - 1 = 2 characters are kept and "D:\"
    // becomes "D:".
    CdAudioDevice device(drives, root.substr(0, std::size(L"D:") - 1));
    // Only whether the device answers counts here, not what it says.
    if (!device.GetStatus(MCI_STATUS_READY).has_value()) return false;
    if (!device.GetStatus(MCI_STATUS_MEDIA_PRESENT).value_or(FALSE)) return false;

    const DWORD_PTR tracks = device.GetStatus(MCI_STATUS_NUMBER_OF_TRACKS).value_or(0);
    // MCI numbers tracks from 1. One audio track is enough, so a disc that mixes sound and data
    // counts too.
    for (DWORD track = 1; track <= tracks; ++track) {
        if (device.GetStatus(MCI_CDA_STATUS_TYPE_TRACK, track) == DWORD_PTR{MCI_CDA_TRACK_AUDIO}) return true;
    }
    return false;
}

}  // namespace kvds
