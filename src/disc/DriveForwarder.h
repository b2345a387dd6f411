#pragma once

#include <memory>
#include <type_traits>

#include "disc/DiscDrive.h"

namespace kvds {

/// Owns a backend, if any, and offers its operations. Without one they return DriveResult::NoBackend. They take no
/// lock.
class DriveForwarder {
public:
    bool HasBackend() const { return backend_ != nullptr; }
    bool IsDevice() const { return backend_ && backend_->IsDevice(); }
    void ReleaseBackend() { backend_.reset(); }

    int GetState() { return Forward(&CDiscDrive::GetState); }
    int GetDriveLetter(char* letter) { return Forward(&CDiscDrive::GetDriveLetter, letter); }
    int OpenDrive(char letter) { return Forward(&CDiscDrive::OpenDrive, letter); }
    int GetCapacity(std::uint32_t* sectors) { return Forward(&CDiscDrive::GetCapacity, sectors); }

    int ReadSectors(std::uint32_t first, void* buffer, std::uint32_t count) {
        return Forward(&CDiscDrive::ReadSectors, first, buffer, count);
    }

    int ReadSectors(std::uint32_t first, void* buffer, std::uint32_t count, std::uint32_t /*ignored*/) {
        return ReadSectors(first, buffer, count);
    }

    int GetFingerprint(std::uint32_t* sum, std::uint32_t* sample) {
        return Forward(&CDiscDrive::GetFingerprint, sum, sample);
    }

    int GetDiscInfo(std::uint32_t* type, std::uint32_t* second) {
        return Forward(&CDiscDrive::GetDiscInfo, type, second);
    }

    int GetSessionInfo(std::uint32_t* sessions, std::uint32_t* firstTrack, std::uint32_t* lastTrack) {
        return Forward(&CDiscDrive::GetSessionInfo, sessions, firstTrack, lastTrack);
    }

    int GetTrackInfo(std::uint32_t track, std::uint32_t* start, std::uint32_t* length, std::uint32_t* end,
                     std::uint32_t* flags) {
        return Forward(&CDiscDrive::GetTrackInfo, track, start, length, end, flags);
    }

    int Operation(unsigned number, const OperationArguments& arguments = {}) {
        return Forward(&CDiscDrive::Operation, number, arguments);
    }

    /// No backend has this operation.
    int ReservedOperation(std::uintptr_t) { return DriveResult::NoBackend; }

    int SetVideoManagerVobStart(std::uint32_t start) { return Forward(&CDiscDrive::SetVideoManagerVobStart, start); }
    int SetAudioManagerVobStart(std::uint32_t start) { return Forward(&CDiscDrive::SetAudioManagerVobStart, start); }
    int SetAudioStillStart(std::uint32_t start) { return Forward(&CDiscDrive::SetAudioStillStart, start); }
    int SetAudioStillVobStart(std::uint32_t start) { return Forward(&CDiscDrive::SetAudioStillVobStart, start); }
    int SetTitleSetStarts(std::span<const std::uint32_t> starts) {
        return Forward(&CDiscDrive::SetTitleSetStarts, starts);
    }

    int SetTitleSetVobStarts(int set, std::uint32_t menu, std::uint32_t title) {
        return Forward(&CDiscDrive::SetTitleSetVobStarts, set, menu, title);
    }

    int SetAudioTitleSetStarts(std::span<const std::uint32_t> starts) {
        return Forward(&CDiscDrive::SetAudioTitleSetStarts, starts);
    }

    int SetAudioTitleSetAobStart(int set, std::uint32_t offset) {
        return Forward(&CDiscDrive::SetAudioTitleSetAobStart, set, offset);
    }

    int SetContentFlags(std::uint32_t flags) { return Forward(&CDiscDrive::SetContentFlags, flags); }
    int SetSecondValue(std::uint32_t value) { return Forward(&CDiscDrive::SetSecondValue, value); }
    std::uint32_t GetSecondValue() { return Forward(&CDiscDrive::GetSecondValue); }

protected:
    void SetBackend(std::unique_ptr<CDiscDrive> backend) { backend_ = std::move(backend); }

private:
    template <class Method, class... Arguments>
    std::invoke_result_t<Method, CDiscDrive&, Arguments...> Forward(Method method, Arguments... arguments) {
        if (!backend_) return DriveResult::NoBackend;
        return (*backend_.*method)(arguments...);
    }

    std::unique_ptr<CDiscDrive> backend_;
};

}  // namespace kvds
