#pragma once

#include <functional>

namespace kvds::bench {

double ResidentMebibytes();
int OpenHandleCount();

/// How often KVDataServices.dll, which must be loaded, calls CreateFileW during the work.
int CountOpenedFiles(const std::function<void()>& work);

}  // namespace kvds::bench
