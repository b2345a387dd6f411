#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disc/DiscDrive.h"
#include "disc/DvdFileSet.h"

namespace kvds {

/// The backend for a VIDEO_TS or AUDIO_TS folder copied from a disc. Once it is told where each file set lay on that
/// disc, it serves the disc's sectors from the folder's files. Files are opened when they are first read.
class CFolderDiscDrive final : public CDiscDrive {
public:
    /// `result` becomes E_UNEXPECTED without a root, else S_OK.
    CFolderDiscDrive(const char* root, HRESULT& result);

    /// The result of the last read that reached a file set.
    int GetState() override { return state_; }
    bool IsDevice() const override { return false; }

    int GetDriveLetter(char* letter) override;
    int ReadSectors(std::uint32_t first, void* buffer, std::uint32_t count) override;
    int GetFingerprint(std::uint32_t* sum, std::uint32_t* sample) override;
    int Operation(unsigned number, const OperationArguments& arguments) override;

    int SetVideoManagerVobStart(std::uint32_t start) override { return videoManager_.SetVobStart(start); }
    int SetTitleSetStarts(std::span<const std::uint32_t> starts) override { return videoTitles_.SetStarts(starts); }
    int SetTitleSetVobStarts(int set, std::uint32_t menu, std::uint32_t title) override;
    int SetAudioManagerVobStart(std::uint32_t start) override { return audioManager_.SetVobStart(start); }
    int SetAudioStillStart(std::uint32_t start) override;
    int SetAudioStillVobStart(std::uint32_t start) override { return audioStill_.SetVobStart(start); }
    int SetAudioTitleSetStarts(std::span<const std::uint32_t> starts) override {
        return audioTitles_.SetStarts(starts);
    }
    int SetAudioTitleSetAobStart(int set, std::uint32_t offset) override;

private:
    using Buffer = std::span<std::uint8_t>;

    static constexpr std::uint32_t NotSet = 0xFFFFFFFF;

    /// An information file, followed on the disc by one VOB file.
    struct ManagerSet {
        const char* name;
        std::uint32_t vobStart = 0;  ///< 0 when there is no VOB file.
        std::optional<DvdFileSet> files{};

        int SetVobStart(std::uint32_t start);
        int Read(const std::string& root, std::uint32_t sector, Buffer buffer);
    };

    /// Disc sectors. The information file begins at `start`; what is NotSet lies beyond every sector.
    struct TitleSetLayout {
        std::uint32_t start = 0;
        std::uint32_t menuStart = NotSet;
        std::uint32_t titleStart = NotSet;
    };

    /// The numbered sets of one kind, of which the one read last is open.
    struct TitleSets {
        const char* prefix;
        const char* extension;
        std::vector<TitleSetLayout> layouts{};
        std::optional<DvdFileSet> files{};
        std::size_t openIndex = 0;

        int SetStarts(std::span<const std::uint32_t> starts);
        TitleSetLayout* Numbered(int set);
        bool BeginAfter(std::uint32_t sector) const { return !layouts.empty() && sector < layouts.front().start; }
        int Read(const std::string& root, std::uint32_t sector, Buffer buffer);
    };

    /// No value when no file set holds the sector.
    std::optional<int> ReadVideo(std::uint32_t sector, Buffer buffer);
    std::optional<int> ReadAudio(std::uint32_t sector, Buffer buffer);

    std::string root_;
    FolderFingerprint fingerprint_;
    int state_ = DriveResult::Ok;
    ManagerSet videoManager_{"VIDEO_TS"};
    ManagerSet audioManager_{"AUDIO_TS"};
    ManagerSet audioStill_{"AUDIO_SV"};
    std::uint32_t audioStillStart_ = NotSet;
    TitleSets videoTitles_{"VTS", "VOB"};
    TitleSets audioTitles_{"ATS", "AOB"};
};

}  // namespace kvds
