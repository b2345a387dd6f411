#pragma once

#include <string>
#include <string_view>

// What the portable disc code needs of the system it runs on. The build picks WindowsHost.cpp or PortableHost.cpp.

namespace kvds {

/// Upper-cases by the rules of the system's ANSI code page.
std::string ToUpperAnsi(std::string_view text);

void WriteDebugOutput(const std::string& text);

}  // namespace kvds
