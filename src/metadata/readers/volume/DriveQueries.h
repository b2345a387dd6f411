#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <string>

#include "disc/DetectDiscType.h"
#include "foundation/com/Handles.h"

namespace kvds {

/// What the system is asked about a drive. The questions are virtual so that a test can answer for drives and discs
/// that it does not have.
class DriveQueries {
public:
    virtual ~DriveQueries() = default;

    /// A DRIVE_ value.
    virtual UINT GetType(const wchar_t* root) { return GetDriveTypeW(root); }

    /// Whether the medium has a file system that Windows does not know, or none.
    virtual bool HasUnrecognizedVolume(const wchar_t* path);

    /// Looks at such a medium through the disc manager; None when no folder is set for that.
    virtual DiscKind DetectDisc(const wchar_t* path);

    /// Loads the multimedia library when first called.
    virtual MCIERROR SendMciCommand(MCIDEVICEID device, UINT command, DWORD flags, void* parameters);

private:
    UniqueModule multimedia_;
};

/// Whether MCI finds a CD with an audio track in the drive of that root.
bool HasAudioCd(DriveQueries& drives, const std::wstring& root);

}  // namespace kvds
