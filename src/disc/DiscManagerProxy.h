#pragma once

#include "disc/DiscDrive.h"
#include "disc/DiscManager.h"
#include "foundation/com/CritSec.h"
#include "foundation/com/Handles.h"

namespace kvds {

/// The backend for a real drive: loads the disc-manager library and forwards to a manager of its own. Without a library
/// or a manager the proxy is still made, and its operations fail.
class CDiscManagerProxy final : public CDiscDrive {
public:
    /// `result` becomes E_UNEXPECTED without a path, ERROR_NOT_READY (which is no failure code) when the manager says
    /// that it is not ready, else S_OK. The lock must outlive the proxy; it is held to create and destroy the manager.
    CDiscManagerProxy(const char* libraryPath, CCritSec& lock, HRESULT& result);
    ~CDiscManagerProxy() override;

    int GetState() override { return manager_ ? DriveResult::Ok : DriveResult::Failed; }
    bool IsDevice() const override { return true; }

    int GetDriveLetter(char* letter) override { return Call(ManagerSlot::GetDriveLetter, letter); }
    int OpenDrive(char letter) override { return Call(ManagerSlot::OpenDrive, letter); }
    int GetCapacity(std::uint32_t* sectors) override { return Call(ManagerSlot::GetCapacity, sectors); }

    int ReadSectors(std::uint32_t first, void* buffer, std::uint32_t count) override {
        return Call(ManagerSlot::ReadSectors, first, buffer, count);
    }

    int GetFingerprint(std::uint32_t* sum, std::uint32_t* sample) override {
        return Call(ManagerSlot::GetFingerprint, sum, sample);
    }

    int GetDiscInfo(std::uint32_t* type, std::uint32_t* second) override {
        return Call(ManagerSlot::GetDiscInfo, type, second);
    }

    int GetSessionInfo(std::uint32_t* sessions, std::uint32_t* firstTrack, std::uint32_t* lastTrack) override {
        return Call(ManagerSlot::GetSessionInfo, sessions, firstTrack, lastTrack);
    }

    int GetTrackInfo(std::uint32_t track, std::uint32_t* start, std::uint32_t* length, std::uint32_t* end,
                     std::uint32_t* flags) override {
        return Call(ManagerSlot::GetTrackInfo, track, start, length, end, flags);
    }

    int Operation(unsigned number, const OperationArguments& arguments) override;

private:
    template <class... Arguments>
    int Call(unsigned slot, Arguments... arguments) {
        return manager_ ? CallManager(*manager_, slot, arguments...) : DriveResult::Failed;
    }

    CCritSec& lock_;
    UniqueModule library_;
    UniqueDiscManager manager_;
};

}  // namespace kvds
