/*
 * Throws failed HRESULTs as exceptions and supplies their texts. The texts are put together at the
 * first request and cached in texts_, so throwing itself formats nothing.
 */
#include "foundation/com/ComException.h"

#include "foundation/com/Bstr.h"
#include "foundation/com/Handles.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

std::wstring GetSystemMessage(HRESULT result) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, hence LocalFree. Inserts are ignored because no arguments
    // are passed for placeholders such as %1.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   result, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const UniqueResource<wchar_t*, LocalFree> owner(buffer);

    std::wstring message = NullToEmpty(buffer);
    // System messages end in CR LF, which is cut off below. A failed lookup leaves the buffer null
    // and so ends here too.
    if (message.size() <= 1 || !message.ends_with(L'\n')) return Format(L"Unknown error 0x%0lX", result);
    message.pop_back();
    if (message.ends_with(L'\r')) message.pop_back();
    return message;
}

// True only if the object reports errors for this interface while the error info names a different
// one, as info left by another call would.
bool IsAboutAnotherInterface(IErrorInfo* errorInfo, IUnknown* object, REFIID iid) {
    const auto support = TryQuery<ISupportErrorInfo>(object);
    IID named{};
    return support && support->InterfaceSupportsErrorInfo(iid) == S_OK && errorInfo &&
           SUCCEEDED(errorInfo->GetGUID(&named)) && named != iid;
}

}  // namespace

const CComException::Texts& CComException::GetTexts() const {
    if (texts_) return *texts_;

    Texts texts;
    texts.message = GetSystemMessage(result_);
    texts.narrowMessage = ToNarrow(texts.message, CP_ACP);
    if (errorInfo_) {
        Bstr text;
        if (SUCCEEDED(errorInfo_->GetDescription(text.Put()))) texts.description = text.View();
        if (SUCCEEDED(errorInfo_->GetHelpFile(text.Put()))) texts.helpFile = text.View();
        if (SUCCEEDED(errorInfo_->GetSource(text.Put()))) texts.source = text.View();
        errorInfo_->GetHelpContext(&texts.helpContext);
        errorInfo_->GetGUID(&texts.interfaceId);
    } else {
        texts.description = texts.message;
    }
    return texts_.emplace(std::move(texts));
}

// Building the texts can throw, for instance when memory runs out, and what() must not.
const char* CComException::what() const noexcept try { return GetTexts().narrowMessage.c_str(); } catch (...) {
    return "";
}

void ThrowIfFailed(HRESULT result) {
    if (FAILED(result)) throw CComException(result);
}

void ThrowIfFailedWithErrorInfo(HRESULT result, IUnknown* object, REFIID iid) {
    if (SUCCEEDED(result)) return;
    ComPtr<IErrorInfo> errorInfo;
    // This takes the error info off the thread, so it must run before other COM calls can replace
    // it.
    GetErrorInfo(0, &errorInfo);
    throw CComException(result, IsAboutAnotherInterface(errorInfo.Get(), object, iid) ? nullptr : errorInfo.Get());
}

}  // namespace kvds
