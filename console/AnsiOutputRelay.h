#pragma once

#include "foundation/com/Thread.h"

namespace kvds::console {

/// While it lives, what the process writes to the standard output is taken to be in the ANSI code page, and passed on
/// as UTF-8.
class AnsiOutputRelay {
public:
    AnsiOutputRelay();
    ~AnsiOutputRelay();

private:
    DWORD Relay();

    int output_ = -1;
    int pipe_ = -1;
    CThread thread_{[this] { return Relay(); }, "Output relay"};
};

}  // namespace kvds::console
