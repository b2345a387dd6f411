#pragma once

#include <windows.h>

#include <atomic>

namespace kvds::mapi {

/// What a test can see of the stand-in, and the trouble that it can order.
struct Controls {
    // What is outstanding. DllCanUnloadNow tells whether any object is.
    std::atomic<long> buffers;
    std::atomic<long> initializations;
    std::atomic<long> sessionsLoggedOn;

    // What has happened.
    std::atomic<long> logons;
    std::atomic<long> storeOpenings;
    std::atomic<long> storeLogoffs;
    ULONG initializeFlags;
    ULONG logonFlags;
    /// The subject of the item that Outlook showed last.
    wchar_t shownSubject[64];

    HRESULT logonResult;
    /// So many of the next attempts to open a store fail.
    std::atomic<long> failingStoreOpenings;
    /// Tables stay busy, however often they are waited for.
    bool tablesHang;
};

}  // namespace kvds::mapi

extern "C" kvds::mapi::Controls* WINAPI GetMapiControls();
