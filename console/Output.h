#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Output is UTF-8.
namespace kvds::console {

/// The text with a space for each control character, so that what a file says cannot steer the terminal.
std::wstring Printable(std::wstring text);

void PrintLine(std::wstring_view text = {});

/// Names the object and the reason on the standard error, and the code when there is one.
void ReportFailure(std::wstring_view object, std::wstring_view reason);
void ReportFailure(std::wstring_view object, std::wstring_view reason, HRESULT code);
void ReportFailure(std::wstring_view object, HRESULT reason);

}  // namespace kvds::console
