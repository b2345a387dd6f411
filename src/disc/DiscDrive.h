#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kvds {

/// What the operations of a drive return.
namespace DriveResult {
inline constexpr int Ok = 0;
inline constexpr int Failed = -1;
inline constexpr int NotAvailable = 1;
inline constexpr int NoBackend = 2;
inline constexpr int DiscUnreadable = 33;
inline constexpr int DiscTypeUnknown = 34;
inline constexpr int ReadFailed = 0x40000002;
inline constexpr int BadArgument = 0x40000003;
}  // namespace DriveResult

/// Which files a folder's sectors are read from.
namespace DriveContent {
inline constexpr std::uint32_t DvdVideo = 1;
inline constexpr std::uint32_t DvdAudio = 2;
}  // namespace DriveContent

/// In the flags of GetTrackInfo: the track may hold a file system.
inline constexpr std::uint32_t UsableTrackFlag = 0x10000;

/// The arguments of a numbered operation, each a 32-bit value or a pointer; those it does not take are ignored.
using OperationArguments = std::array<std::uintptr_t, 3>;

/// A disc in a drive, or something that passes for one. What a backend does not override succeeds and does nothing.
class CDiscDrive {
public:
    virtual ~CDiscDrive() = default;

    virtual int GetState() = 0;
    virtual bool IsDevice() const = 0;

    virtual int GetDriveLetter(char* /*letter*/) { return DriveResult::Ok; }
    virtual int OpenDrive(char /*letter*/) { return DriveResult::Ok; }
    virtual int ReadSectors(std::uint32_t /*first*/, void* /*buffer*/, std::uint32_t /*count*/) {
        return DriveResult::Ok;
    }
    virtual int GetFingerprint(std::uint32_t* /*sum*/, std::uint32_t* /*sample*/) { return DriveResult::Ok; }
    virtual int GetCapacity(std::uint32_t* /*sectors*/) { return DriveResult::Ok; }
    virtual int GetDiscInfo(std::uint32_t* /*type*/, std::uint32_t* /*second*/) { return DriveResult::Ok; }

    virtual int GetSessionInfo(std::uint32_t* /*sessions*/, std::uint32_t* /*firstTrack*/,
                               std::uint32_t* /*lastTrack*/) {
        return DriveResult::Ok;
    }

    virtual int GetTrackInfo(std::uint32_t /*track*/, std::uint32_t* /*start*/, std::uint32_t* /*length*/,
                             std::uint32_t* /*end*/, std::uint32_t* /*flags*/) {
        return DriveResult::Ok;
    }

    /// The operations that this library only passes on, by their numbers in the drive interface (2 to 46, 60 to 62).
    virtual int Operation(unsigned number, const OperationArguments& arguments) {
        if (!IsQuery(number)) return DriveResult::Ok;
        Answer(arguments[0], 0);
        return DriveResult::NotAvailable;
    }

    // The layout of the disc that a folder was copied from. The VOB starts of the managers and of the still pictures,
    // and an AOB offset, count from the start of their set; the others are sectors of the disc. Sets count from 1.
    virtual int SetVideoManagerVobStart(std::uint32_t) { return DriveResult::Ok; }
    virtual int SetTitleSetStarts(std::span<const std::uint32_t>) { return DriveResult::Ok; }
    virtual int SetTitleSetVobStarts(int /*set*/, std::uint32_t /*menu*/, std::uint32_t /*title*/) {
        return DriveResult::Ok;
    }
    virtual int SetAudioManagerVobStart(std::uint32_t) { return DriveResult::Ok; }
    virtual int SetAudioStillStart(std::uint32_t) { return DriveResult::Ok; }
    virtual int SetAudioStillVobStart(std::uint32_t) { return DriveResult::Ok; }
    virtual int SetAudioTitleSetStarts(std::span<const std::uint32_t>) { return DriveResult::Ok; }
    virtual int SetAudioTitleSetAobStart(int /*set*/, std::uint32_t /*offset*/) { return DriveResult::Ok; }

    /// DriveContent flags.
    std::uint32_t GetContentFlags() const { return contentFlags_; }

    int SetContentFlags(std::uint32_t flags) {
        contentFlags_ = flags;
        return DriveResult::Ok;
    }

    /// A value kept for the caller.
    std::uint32_t GetSecondValue() const { return secondValue_; }

    int SetSecondValue(std::uint32_t value) {
        secondValue_ = value;
        return DriveResult::Ok;
    }

protected:
    /// These operations answer with one 32-bit value, which is 0 when they are not available.
    static bool IsQuery(unsigned number) { return number >= 60 && number <= 62; }

    /// Writes an out-argument of a numbered operation, unless it is null.
    static void Answer(std::uintptr_t argument, std::uint32_t value) {
        if (argument != 0) *reinterpret_cast<std::uint32_t*>(argument) = value;
    }

private:
    std::uint32_t contentFlags_ = 0;
    std::uint32_t secondValue_ = 0;
};

}  // namespace kvds
