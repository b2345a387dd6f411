#include "disc/Base/DamagedDisc.h"

#include <cstdio>

#include "disc/Base/Host.h"

namespace kvds {

void ReportBrokenInvariant(const char* condition, int line, const char* file) {
    char message[256];
    std::snprintf(message, sizeof message, "Assertion Faild %s at line %d in %s\n", condition, line, file);
    WriteDebugOutput(message);
}

}  // namespace kvds
