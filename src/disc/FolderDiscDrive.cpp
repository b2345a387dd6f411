#include "disc/FolderDiscDrive.h"

#include <limits>

#include "disc/Base/Sector.h"

namespace kvds {
namespace {

constexpr std::uint32_t MaxSectorInSet = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t MaxSectorsPerRead = std::numeric_limits<std::int32_t>::max() / SectorSize;

int ResultOfRead(bool read) {
    return read ? DriveResult::Ok : DriveResult::ReadFailed;
}

}  // namespace

int CFolderDiscDrive::ManagerSet::SetVobStart(std::uint32_t start) {
    vobStart = start;
    return DriveResult::Ok;
}

int CFolderDiscDrive::ManagerSet::Read(const std::string& root, std::uint32_t sector, Buffer buffer) {
    if (!files) files.emplace(root, name);
    if (sector > MaxSectorInSet) return DriveResult::BadArgument;

    const bool inVob = vobStart != 0 && sector >= vobStart;
    return ResultOfRead(inVob ? files->ReadMenu(sector - vobStart, buffer) : files->ReadInformation(sector, buffer));
}

int CFolderDiscDrive::TitleSets::SetStarts(std::span<const std::uint32_t> starts) try {
    layouts.resize(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) layouts[i].start = starts[i];
    return DriveResult::Ok;
} catch (const std::bad_alloc&) {
    return DriveResult::Failed;
}

CFolderDiscDrive::TitleSetLayout* CFolderDiscDrive::TitleSets::Numbered(int set) {
    return set >= 1 && static_cast<std::size_t>(set) <= layouts.size() ? &layouts[set - 1] : nullptr;
}

/// There must be a set that begins at or before the sector.
int CFolderDiscDrive::TitleSets::Read(const std::string& root, std::uint32_t sector, Buffer buffer) {
    std::size_t index = 0;
    while (index + 1 < layouts.size() && layouts[index + 1].start <= sector) ++index;
    if (!files || index != openIndex) files.emplace(root, prefix, index + 1, extension);
    openIndex = index;

    const auto& [start, menuStart, titleStart] = layouts[index];
    if (menuStart == NotSet || sector < menuStart) return ResultOfRead(files->ReadInformation(sector - start, buffer));
    if (sector < titleStart) return ResultOfRead(files->ReadMenu(sector - menuStart, buffer));
    return ResultOfRead(files->ReadTitles(sector - titleStart, buffer));
}

CFolderDiscDrive::CFolderDiscDrive(const char* root, HRESULT& result) {
    result = root ? S_OK : E_UNEXPECTED;
    if (!root) return;
    root_ = root;
    fingerprint_ = TakeFingerprint(root_);
}

int CFolderDiscDrive::GetDriveLetter(char* letter) {
    if (!letter) return DriveResult::BadArgument;
    *letter = root_[0];
    return DriveResult::Ok;
}

int CFolderDiscDrive::GetFingerprint(std::uint32_t* sum, std::uint32_t* sample) {
    if (sum) *sum = fingerprint_.sizeSum;
    if (sample) *sample = fingerprint_.sample;
    return DriveResult::Ok;
}

int CFolderDiscDrive::Operation(unsigned number, const OperationArguments& arguments) {
    switch (number) {
    case 19:
        Answer(arguments[0], 0);
        Answer(arguments[1], 0);
        return DriveResult::Ok;
    case 30: Answer(arguments[0], 1); return DriveResult::Ok;
    default: return CDiscDrive::Operation(number, arguments);
    }
}

int CFolderDiscDrive::SetTitleSetVobStarts(int set, std::uint32_t menu, std::uint32_t title) {
    if (TitleSetLayout* const layout = videoTitles_.Numbered(set)) {
        const bool given = menu != 0 || title != 0;
        layout->menuStart = given ? menu : NotSet;
        layout->titleStart = given ? title : NotSet;
    }
    return DriveResult::Ok;
}

int CFolderDiscDrive::SetAudioStillStart(std::uint32_t start) {
    audioStillStart_ = start;
    return DriveResult::Ok;
}

int CFolderDiscDrive::SetAudioTitleSetAobStart(int set, std::uint32_t offset) {
    if (TitleSetLayout* const layout = audioTitles_.Numbered(set)) {
        // An audio title set has no menu.
        const std::uint32_t start = layout->start + offset;
        layout->menuStart = layout->titleStart = start != 0 ? start : NotSet;
    }
    return DriveResult::Ok;
}

int CFolderDiscDrive::ReadSectors(std::uint32_t first, void* buffer, std::uint32_t count) {
    if (!buffer || count > MaxSectorsPerRead) return DriveResult::BadArgument;

    const Buffer bytes(static_cast<std::uint8_t*>(buffer), count * SectorSize);
    const std::optional<int> read = GetContentFlags() & DriveContent::DvdAudio   ? ReadAudio(first, bytes)
                                    : GetContentFlags() & DriveContent::DvdVideo ? ReadVideo(first, bytes)
                                                                                 : std::nullopt;
    // The state tells of the last file read, so a request that reaches no file leaves it.
    if (!read) return DriveResult::ReadFailed;
    return state_ = *read;
}

// The first read always goes to the manager: that is where a reader learns the layout.

std::optional<int> CFolderDiscDrive::ReadVideo(std::uint32_t sector, Buffer buffer) {
    if (!videoManager_.files || videoTitles_.layouts.empty() || videoTitles_.BeginAfter(sector)) {
        return videoManager_.Read(root_, sector, buffer);
    }
    return videoTitles_.Read(root_, sector, buffer);
}

std::optional<int> CFolderDiscDrive::ReadAudio(std::uint32_t sector, Buffer buffer) {
    if (!audioManager_.files || audioStillStart_ == NotSet || sector < audioStillStart_) {
        return audioManager_.Read(root_, sector, buffer);
    }
    if (audioTitles_.layouts.empty()) return std::nullopt;
    if (!audioTitles_.BeginAfter(sector)) return audioTitles_.Read(root_, sector, buffer);

    const bool hasStills = audioStillStart_ != 0;
    return (hasStills ? audioStill_ : audioManager_).Read(root_, sector - audioStillStart_, buffer);
}

}  // namespace kvds
