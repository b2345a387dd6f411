#pragma once

#include <windows.h>

#include "support/Files.h"

namespace kvds::test {

/// While it lives, new objects of the stand-in media player have this library; platform/player/Library.h has the
/// format.
class PlayerLibrary {
public:
    explicit PlayerLibrary(std::string_view xml) {
        SetEnvironmentVariableW(Variable, folder.Write(L"library.xml", xml).c_str());
    }
    ~PlayerLibrary() { SetEnvironmentVariableW(Variable, nullptr); }

    /// Where the library's relative sources lie.
    const TempFolder folder;

private:
    static constexpr wchar_t Variable[] = L"KVDS_PLAYER_LIBRARY";
};

}  // namespace kvds::test
