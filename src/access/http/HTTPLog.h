#pragma once

#include "foundation/LogClient.h"
#include "foundation/text/Text.h"

namespace kvds {

/// The log of one HTTP stream. A message is formatted only when its level is enabled.
class HTTPLog {
public:
    void Info(long line, const wchar_t* format, auto... arguments) const {
        if (client_.IsInfoEnabled()) client_.LogDebug(Format(format, arguments...).c_str(), File, line);
    }

    void Warning(long line, const wchar_t* format, auto... arguments) const {
        if (client_.IsWarningEnabled()) client_.LogWarning(Format(format, arguments...).c_str(), File, line);
    }

    void Error(long line, const wchar_t* format, auto... arguments) const {
        if (client_.IsErrorEnabled()) client_.LogError(Format(format, arguments...).c_str(), File, line);
    }

private:
    static constexpr wchar_t File[] = L"HTTPFileStream";

    const CLogClient client_{L"KVDataServices.HTTPFileStream"};
};

}  // namespace kvds
