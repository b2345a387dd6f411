#pragma once

#include <algorithm>
#include <sstream>

#include "foundation/text/Text.h"
#include "support/Files.h"

namespace kvds::test {

/// A temporary folder with empty files, whose paths are separated by spaces.
class DiscFolder : public TempFolder {
public:
    explicit DiscFolder(std::string files = {}) {
        std::ranges::replace(files, '/', '\\');
        std::istringstream paths(files);
        for (std::string path; paths >> path;) Write(WidenBytes(path), "");
    }

    std::string AnsiPath() const { return ToNarrow(Path(), CP_ACP); }
};

}  // namespace kvds::test
