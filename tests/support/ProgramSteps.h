#pragma once

// For the programs that the test scripts run: a program that fails says on standard error which step failed and with
// what HRESULT, so that no run ends with a bare exit status.
//
//     int wmain(int count, wchar_t** arguments) {
//         return RunSteps("retag", [&] {
//             const auto metaData = Step(L"reading " + path, [&] { return ExtractFile(path); });
//             Step(L"writing " + path, WriteToUri(path, metaData));
//             return 0;
//         });
//     }

#include <functional>
#include <string>

#include "foundation/com/ComException.h"

namespace kvds::test {

/// The step that failed, and its HRESULT: a failure, or the success code that the step must not end with. The
/// detail, when there is one, is shown in place of the system's text for the code.
class CStepFailure : public std::exception {
public:
    CStepFailure(std::wstring step, HRESULT result, std::wstring detail = {})
        : step_(std::move(step)), detail_(std::move(detail)), result_(result) {}

    const std::wstring& Step() const { return step_; }
    const std::wstring& Detail() const { return detail_; }
    HRESULT Result() const { return result_; }
    const char* what() const noexcept override { return "a step failed"; }

private:
    std::wstring step_;
    std::wstring detail_;
    HRESULT result_;
};

/// Throws a CStepFailure when the result is a failure.
void Step(const std::wstring& step, HRESULT result);

/// Runs the action, and makes a CStepFailure of the HRESULT that it throws.
template <class Action>
auto Step(const std::wstring& step, Action&& action) -> decltype(action()) {
    try {
        return action();
    } catch (const CComException& failure) {
        throw CStepFailure(step, failure.GetResult());
    }
}

/// Names the exception being handled on standard error, as RunSteps does, and returns its HRESULT, as
/// ResultFromCaughtException gives it. For the catch block of a program that ends with the HRESULT.
HRESULT ReportFailure(const char* program) noexcept;

/// Runs the body and returns its exit status. Whatever it throws is named on standard error, as
/// "PROGRAM: STEP failed: 0xHRESULT (the system's text for it, or the detail)", and the status is then 1.
int RunSteps(const char* program, const std::function<int()>& body);

}  // namespace kvds::test
