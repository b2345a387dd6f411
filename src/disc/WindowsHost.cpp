/*
 * Upper-cases a copy of an ANSI text, by length rather than terminator, and sends debug text to
 * Windows.
 */
#include <windows.h>

#include "disc/Base/Host.h"

namespace kvds {

std::string ToUpperAnsi(std::string_view text) {
    std::string upper(text);
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

void WriteDebugOutput(const std::string& text) {
    OutputDebugStringA(text.c_str());
}

}  // namespace kvds
