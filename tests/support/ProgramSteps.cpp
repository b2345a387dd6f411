/*
 * Turns failed steps and stray exceptions into one line on standard error and a result for the
 * program to end with. Step throws, RunSteps catches, and ReportFailure sorts the exception by
 * type.
 */
#include "support/ProgramSteps.h"

#include <cstdio>

#include "foundation/text/Text.h"

namespace kvds::test {
namespace {

void Report(const char* program, const std::wstring& step, HRESULT result, std::wstring detail = {}) {
    // A success code has no text of its own: S_FALSE would read as "Incorrect function".
    if (detail.empty() && FAILED(result)) detail = CComException(result).GetTexts().message;
    if (!detail.empty()) detail = L" (" + detail + L")";
    std::fprintf(stderr, "%s: %s failed: 0x%08lX%s\n", program, ToUtf8(step).c_str(), static_cast<ULONG>(result),
                 ToUtf8(detail).c_str());
}

}  // namespace

void Step(const std::wstring& step, HRESULT result) {
    if (FAILED(result)) throw CStepFailure(step, result);
}

HRESULT ReportFailure(const char* program) noexcept try {
    try {
        // Rethrowing recovers the exception's type, so this must be called while one is being
        // handled; without one, the program terminates.
        throw;
    } catch (const CStepFailure& failure) {
        Report(program, failure.Step(), failure.Result(), failure.Detail());
        return failure.Result();
    } catch (const CComException& failure) {
        Report(program, L"a call", failure.GetResult());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", program, failure.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an exception of no known kind\n", program);
    }
    // The inner handler has ended, so the current exception is again the caller's.
    return ResultFromCaughtException();
} catch (...) {
    // Composing the report can itself throw, which must not leave a noexcept function.
    return E_UNEXPECTED;
}

int RunSteps(const char* program, const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        ReportFailure(program);
        return 1;
    }
}

}  // namespace kvds::test
