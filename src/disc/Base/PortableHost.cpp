/*
 * Upper-cases the letters a to z, leaves other bytes alone and discards debug output.
 */
#include "disc/Base/Host.h"

namespace kvds {

std::string ToUpperAnsi(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    }
    return upper;
}

void WriteDebugOutput(const std::string&) {}

}  // namespace kvds
