#include "access/DirectoryAccessorRequest.h"

#include <optional>
#include <vector>

namespace kvds {
namespace {

using Handler = IKVDSDirectoryAccessorRequestHandler;
using Callback = IKVDSDirectoryAccessorRequestHandlerCallback;

/// Far more than any nesting of directories takes. Beyond that, the redirects are taken to run in a circle.
constexpr int MaxPasses = 1000;

/// One request: what its handlers see of it, and the loop that calls them.
class CDirectoryAccessorRequest final
    : public ComObject<IKVDSDirectoryAccessorRequest, IKVDSDirectoryAccessorRequestCallbackRegistration> {
public:
    /// Runs the request for the target of the last redirect. The result is empty unless it is completed.
    HRESULT Run(DirAccHandlerSource& providers, VARIANT* accessor);

    STDMETHODIMP SetStatus(KVDSRequestStatus status) override;
    STDMETHODIMP GetStatus(KVDSRequestStatus* status) override { return SetOut(status, status_); }
    STDMETHODIMP RequestContinuation(long step) override { return current_ ? Push(step, nullptr) : E_FAIL; }
    STDMETHODIMP Redirect(IKVDSDirectory* directory, BSTR childId, BSTR accessorName) override;

    STDMETHODIMP RegisterCallback(Callback* callback) override {
        if (!callback) return E_POINTER;
        return current_ ? Push(0, callback) : S_OK;
    }

private:
    enum class State { New, Completed, NotHandled, Restart, Failed };

    struct Target {
        ComPtr<IKVDSDirectory> directory;
        Bstr childId;
        Bstr accessorName;
    };

    /// A step of the handler, unless there is a callback.
    struct Continuation {
        ComPtr<Handler> handler;
        long step;
        ComPtr<Callback> callback;
    };

    void RunRequestSteps(DirAccHandlerSource& providers, Variant& result);
    HRESULT RunRequestStep(DirAccHandlerSource& providers, Variant& result);
    HRESULT Ask(Handler* handler, const Target& target, Variant& result);
    void RunContinuations(Variant& result);
    std::optional<Continuation> PopContinuation();
    HRESULT Push(long step, Callback* callback);
    void NoteFailure(HRESULT result);

    /// The target for the next pass, from the redirect until that pass begins.
    std::optional<Target> redirect_;
    ComPtr<Handler> current_;
    std::vector<Continuation> continuations_;
    KVDSRequestStatus status_ = RequestNotHandled;
    State state_ = State::New;
    HRESULT failure_ = S_OK;
    int passes_ = 0;
};

STDMETHODIMP CDirectoryAccessorRequest::SetStatus(KVDSRequestStatus status) {
    status_ = status;
    if (status == RequestCompleted) state_ = State::Completed;
    if (status == RequestNotSupported) state_ = State::NotHandled;
    return S_OK;
}

STDMETHODIMP CDirectoryAccessorRequest::Redirect(IKVDSDirectory* directory, BSTR childId, BSTR accessorName) try {
    if (!directory) return E_POINTER;
    redirect_ = Target{directory, Bstr(childId), Bstr(accessorName)};
    return S_OK;
}
CATCH_RETURN()

HRESULT CDirectoryAccessorRequest::Push(long step, Callback* callback) try {
    continuations_.push_back({current_, step, callback});
    return S_OK;
}
CATCH_RETURN()

HRESULT CDirectoryAccessorRequest::Run(DirAccHandlerSource& providers, VARIANT* accessor) {
    Variant result;
    do {
        RunRequestSteps(providers, result);
        RunContinuations(result);
    } while (state_ == State::Restart);

    switch (state_) {
    case State::Completed: return result.Detach(accessor);
    case State::NotHandled: return E_NOTIMPL;
    default: return failure_;
    }
}

void CDirectoryAccessorRequest::RunRequestSteps(DirAccHandlerSource& providers, Variant& result) {
    do {
        NoteFailure(RunRequestStep(providers, result));
    } while (state_ == State::Restart);
}

/// One pass through the chain for one target.
HRESULT CDirectoryAccessorRequest::RunRequestStep(DirAccHandlerSource& providers, Variant& result) {
    const Target target = *std::exchange(redirect_, std::nullopt);
    if (++passes_ > MaxPasses) return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);

    ComPtr<Handler> handler;
    RETURN_IF_FAILED(target.directory->QueryInterface(IID_PPV_ARGS(&handler)));
    RETURN_IF_FAILED(Ask(handler.Get(), target, result));
    if (status_ != RequestNotHandled || redirect_) return S_OK;

    RETURN_IF_FAILED(providers.FindDirAccHandler(target.accessorName.Get(), handler.ReleaseAndGetAddressOf()));
    return handler ? Ask(handler.Get(), target, result) : S_OK;
}

/// Leaves the request in the state that it ends the pass with, should no further handler be asked.
HRESULT CDirectoryAccessorRequest::Ask(Handler* handler, const Target& target, Variant& result) {
    current_ = handler;
    status_ = RequestNotHandled;
    RETURN_IF_FAILED(handler->HandleRequest(this, target.directory.Get(), target.childId.Get(),
                                            target.accessorName.Get(), result.Put()));
    if (status_ == RequestCompleted || status_ == RequestNotSupported) return S_OK;
    state_ = redirect_ ? State::Restart : State::NotHandled;
    return status_ == RequestNotHandled ? S_OK : E_FAIL;
}

/// Last in, first out. One that redirects leaves the rest for when its new target has run its course.
void CDirectoryAccessorRequest::RunContinuations(Variant& result) {
    while (const auto next = PopContinuation()) {
        current_ = next->handler;
        if (next->callback) {
            next->callback->OnRequestResult(this, &result);
            continue;
        }
        const HRESULT outcome = next->handler->ContinueRequest(this, next->step, &result);
        NoteFailure(outcome);
        if (SUCCEEDED(outcome) && redirect_) {
            state_ = State::Restart;
            VariantClear(&result);
            return;
        }
    }
}

std::optional<CDirectoryAccessorRequest::Continuation> CDirectoryAccessorRequest::PopContinuation() {
    if (continuations_.empty()) return std::nullopt;
    const Continuation last = continuations_.back();
    continuations_.pop_back();
    return last;
}

void CDirectoryAccessorRequest::NoteFailure(HRESULT result) {
    if (SUCCEEDED(result)) return;
    state_ = State::Failed;
    failure_ = result;
}

}  // namespace

HRESULT RunAccessorRequest(DirAccHandlerSource& providers, IKVDSDirectory* directory, BSTR childId, BSTR accessorName,
                           VARIANT* result) try {
    if (!result) return E_POINTER;
    VariantInit(result);
    const auto request = Make<CDirectoryAccessorRequest>();
    RETURN_IF_FAILED(request->Redirect(directory, childId, accessorName));
    return request->Run(providers, result);
}
CATCH_RETURN()

}  // namespace kvds
