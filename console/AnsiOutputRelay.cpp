#include "AnsiOutputRelay.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "foundation/text/Text.h"

namespace kvds::console {

AnsiOutputRelay::AnsiOutputRelay() {
    int ends[2];
    if (_pipe(ends, 0, _O_BINARY) != 0) return;
    pipe_ = ends[0];
    std::fflush(stdout);
    output_ = _dup(_fileno(stdout));
    if (thread_.Start()) _dup2(ends[1], _fileno(stdout));
    _close(ends[1]);
}

AnsiOutputRelay::~AnsiOutputRelay() {
    if (pipe_ < 0) return;
    std::fflush(stdout);
    _dup2(output_, _fileno(stdout));  // Closes the pipe, which ends the thread.
    if (thread_.IsStarted()) thread_.Join(INFINITE);
    _close(output_);
    _close(pipe_);
}

DWORD AnsiOutputRelay::Relay() {
    std::string pending;
    char buffer[4096];
    for (int count = 1; count > 0;) {
        count = _read(pipe_, buffer, sizeof buffer);
        if (count > 0) pending.append(buffer, count);
        // White space is never the second byte of a character, so the text may be cut after it.
        const std::size_t whole = count > 0 ? pending.find_last_of(" \n") + 1 : pending.size();
        const std::string text = ToUtf8(ToWide(pending.substr(0, whole), CP_ACP));
        _write(output_, text.data(), static_cast<unsigned>(text.size()));
        pending.erase(0, whole);
    }
    return 0;
}

}  // namespace kvds::console
