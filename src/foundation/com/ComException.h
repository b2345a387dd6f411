#pragma once

#include <exception>
#include <optional>
#include <string>

#include "foundation/com/Result.h"

namespace kvds {

/// A failed HRESULT on its way to the CATCH_RETURN that ends a longer sequence of calls.
class CComException : public std::exception {
public:
    struct Texts {
        std::wstring message;  ///< The system's text for the code.
        std::string narrowMessage;
        std::wstring description;  ///< From the error information, as are the rest; without any, the message.
        std::wstring helpFile;
        std::wstring source;
        DWORD helpContext = 0;
        IID interfaceId{};
    };

    explicit CComException(HRESULT result, IErrorInfo* errorInfo = nullptr) : result_(result), errorInfo_(errorInfo) {}

    HRESULT GetResult() const { return result_; }
    IErrorInfo* GetErrorInfo() const { return errorInfo_.Get(); }

    /// Made on first use.
    const Texts& GetTexts() const;
    const char* what() const noexcept override;

private:
    HRESULT result_;
    ComPtr<IErrorInfo> errorInfo_;
    mutable std::optional<Texts> texts_;
};

void ThrowIfFailed(HRESULT result);

/// The exception takes the thread's error information, unless `object` says that it is about another interface.
void ThrowIfFailedWithErrorInfo(HRESULT result, IUnknown* object, REFIID iid);

}  // namespace kvds
