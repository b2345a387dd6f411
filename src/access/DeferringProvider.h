#pragma once

#include "access/PendingStepMap.h"
#include "access/RequestHandler.h"

namespace kvds {

/// The base of a directory-accessor provider that builds its accessor on another one of the same child.
///
/// It lets the request run its course, on `firstChoice` when there is one, and then calls Resume, which may complete
/// the request or ask for a further accessor. `More` precedes the list.
template <class... More>
class DeferringProvider : public ComObject<More..., IKVDSDirectoryAccessorRequestHandler, IKVCFFreeThreaded> {
public:
    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) final {
        if (result) VariantInit(result);
        if (!request || !directory || !result) return E_POINTER;
        if (!Serves(accessorName)) return S_OK;

        ULONG step = 0;
        RETURN_IF_FAILED(pending_.Add(directory, childId, &step));
        HRESULT outcome = firstChoice_ ? request->Redirect(directory, childId, firstChoice_) : S_OK;
        if (SUCCEEDED(outcome)) outcome = request->RequestContinuation(step);
        if (FAILED(outcome)) pending_.Take(step, ComPtr<IKVDSDirectory>().GetAddressOf(), Bstr().Put());
        return outcome;
    }

    STDMETHODIMP ContinueRequest(IKVDSDirectoryAccessorRequest* request, long step, VARIANT* result) final try {
        if (!request || !result) return E_POINTER;
        ComPtr<IKVDSDirectory> directory;
        Bstr childId;
        if (pending_.Covers(step)) RETURN_IF_FAILED(pending_.Take(step, &directory, childId.Put()));
        KVDSRequestStatus status{};
        RETURN_IF_FAILED(request->GetStatus(&status));

        if (directory) return Resume(request, status, directory.Get(), childId.Get(), result);
        return step == FurtherStep && status == RequestCompleted ? Finish(request, result) : S_OK;
    }
    CATCH_RETURN()

protected:
    /// Both names are constants of Accessor.
    explicit DeferringProvider(BSTR served, BSTR firstChoice = nullptr) : served_(served), firstChoice_(firstChoice) {}

    bool Serves(BSTR accessorName) const { return served_ == NullToEmpty(accessorName); }
    BSTR GetFirstChoice() const { return firstChoice_; }

    /// Gets the original target, and the status and result that the request has come to. May throw.
    virtual HRESULT Resume(IKVDSDirectoryAccessorRequest* request, KVDSRequestStatus status, IKVDSDirectory* directory,
                           BSTR childId, VARIANT* result) = 0;

    /// Called when what AskFurther asked for is in the result. May throw.
    virtual HRESULT Finish(IKVDSDirectoryAccessorRequest*, VARIANT*) { return S_OK; }

    static HRESULT AskFurther(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                              BSTR accessorName) {
        RETURN_IF_FAILED(request->Redirect(directory, childId, accessorName));
        return request->RequestContinuation(FurtherStep);
    }

private:
    static constexpr long FurtherStep = 1;
    static constexpr ULONG FirstPendingStep = 4096;
    static constexpr ULONG LastPendingStep = 65535;

    const std::wstring_view served_;
    const BSTR firstChoice_;
    CPendingStepMap pending_{FirstPendingStep, LastPendingStep};
};

}  // namespace kvds
