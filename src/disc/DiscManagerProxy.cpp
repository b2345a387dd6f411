#include "disc/DiscManagerProxy.h"

namespace kvds {
namespace {

constexpr int ManagerNotReady = 5;

constexpr bool IsUsableState(int state) {
    return state == 0 || state == 4;
}

/// Consecutive operations of the drive interface that go to consecutive slots of the manager.
struct OperationRange {
    unsigned first;
    unsigned last;
    unsigned firstSlot;
};

constexpr OperationRange NumberedOperations[] = {
    {2, 4, 1},    {6, 6, 5},    {8, 22, 7},   {24, 24, 23}, {25, 26, 25}, {27, 27, 28},
    {29, 37, 30}, {39, 40, 40}, {42, 42, 43}, {45, 45, 46}, {46, 46, 48}, {60, 62, 54},
};

}  // namespace

CDiscManagerProxy::CDiscManagerProxy(const char* libraryPath, CCritSec& lock, HRESULT& result) : lock_(lock) {
    result = libraryPath ? S_OK : E_UNEXPECTED;
    if (!libraryPath) return;

    library_.reset(LoadLibraryA(libraryPath));
    {
        const CCritSecLock locked(&lock_);
        manager_ = CreateDiscManager(library_.get());
    }
    if (IsUsableState(Call(ManagerSlot::GetState))) return;
    if (Call(ManagerSlot::GetState) == ManagerNotReady) result = ERROR_NOT_READY;
}

CDiscManagerProxy::~CDiscManagerProxy() {
    const CCritSecLock locked(&lock_);
    manager_.reset();
}

int CDiscManagerProxy::Operation(unsigned number, const OperationArguments& arguments) {
    if (IsQuery(number)) {
        Answer(arguments[0], 0);
        if (!manager_) return DriveResult::NotAvailable;
    }
    for (const auto& [first, last, firstSlot] : NumberedOperations) {
        // The caller of a C function clears the stack, so an operation may be given more arguments than it takes.
        if (number >= first && number <= last) {
            return Call(firstSlot + number - first, arguments[0], arguments[1], arguments[2]);
        }
    }
    return DriveResult::BadArgument;
}

}  // namespace kvds
