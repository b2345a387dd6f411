/*
 * Builds a chain of late-bound Automation objects that leads to one item of the profile. The
 * application gives the namespace, the namespace gives the item, and the item copies its subject
 * into the shared controls. One class serves for every link: what differs is the interface id, the
 * method's name, its argument count and the function that runs. When such a function returns a
 * failure, Invoke reports DISP_E_EXCEPTION and puts the original code in the EXCEPINFO.
 */
#include "mapi/Outlook.h"

#include <functional>

#include "common/Unimplemented.h"
#include "mapi/Controls.h"
#include "mapi/Profile.h"

namespace kvds::mapi {
namespace {

constexpr IID OutlookInterface(DWORD number) {
    return {number, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

constexpr IID ApplicationInterface = OutlookInterface(0x00063001);
constexpr IID NameSpaceInterface = OutlookInterface(0x00063002);
constexpr IID MailItemInterface = OutlookInterface(0x00063034);

/// An object of the model, which has one method.
class CModelObject final : public DualObject<> {
public:
    /// Takes its arguments first to last, NULL for one that is no text, and may give an object.
    using Method = std::function<HRESULT(const std::vector<const wchar_t*>& arguments, IDispatch** result)>;

    CModelObject(REFIID iid, const wchar_t* name, UINT argumentCount, Method method)
        : iid_(iid), name_(name), argumentCount_(argumentCount), method_(std::move(method)) {}

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // Names match without regard to case. A request that also asks for the ids of parameters
        // has a count above 1 and fails.
        return count == 1 && lstrcmpiW(*names, name_) == 0 ? SetOut(ids, MethodId) : DISP_E_UNKNOWNNAME;
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT*) override try {
        if (id != MethodId || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (parameters->cArgs != argumentCount_) return DISP_E_BADPARAMCOUNT;
        std::vector<const wchar_t*> arguments;
        for (const VARIANTARG& argument : std::span(parameters->rgvarg, parameters->cArgs)) {
            // Automation passes arguments last to first, so each goes in at the front:
            // GetItemFromID(item, store) arrives as {store, item} and ends as {item, store}. The
            // pointers still belong to the caller's VARIANTs and hold for this call only.
            arguments.insert(arguments.begin(), V_VT(&argument) == VT_BSTR ? V_BSTR(&argument) : nullptr);
        }

        ComPtr<IDispatch> object;
        if (const HRESULT outcome = method_(arguments, &object); FAILED(outcome)) {
            if (SUCCEEDED(ClearOut(exception))) exception->scode = outcome;
            return DISP_E_EXCEPTION;
        }
        if (result && object) {
            V_VT(result) = VT_DISPATCH;
            // Detach moves the reference into the caller's VARIANT. Without a result to fill, the
            // ComPtr releases the object.
            V_DISPATCH(result) = object.Detach();
        }
        return S_OK;
    }
    CATCH_RETURN()

private:
    static constexpr DISPID MethodId = 1;

    HRESULT QueryOtherInterface(REFIID iid, void** object) override {
        return iid == iid_ ? QueryInterface(IID_IDispatch, object) : E_NOINTERFACE;
    }

    const IID iid_;
    // Keeps the pointer, not a copy, so the name must outlive the object, as the literals passed
    // here do.
    const wchar_t* const name_;
    const UINT argumentCount_;
    const Method method_;
};

Binary FromHex(std::wstring_view text) {
    Binary bytes;
    // Two digits make a byte: "0AFF" gives {0x0A, 0xFF}, and an odd last digit is dropped.
    // std::stoi throws on a pair that does not start as a number, which ends in the CATCH_RETURN
    // of Invoke.
    for (; text.size() >= 2; text.remove_prefix(2)) {
        bytes.push_back(static_cast<BYTE>(std::stoi(std::wstring(text.substr(0, 2)), nullptr, 16)));
    }
    return bytes;
}

const wchar_t* TextOf(const Entry& entry, ULONG tag) {
    const auto found = entry.properties.find(PROP_ID(tag));
    return found != entry.properties.end() ? std::get<std::wstring>(found->second).c_str() : L"";
}

HRESULT GetItemFromID(const std::vector<const wchar_t*>& arguments, IDispatch** result) {
    const Store* const store = FindStore(FromHex(NullToEmpty(arguments[1])));
    const Entry* const item = store ? store->root.Find(FromHex(NullToEmpty(arguments[0]))) : nullptr;
    if (!item) return MAPI_E_NOT_FOUND;

    // A prefix is enough, so IPM.Note.SMIME counts as mail too, while IPM.Appointment gets plain
    // IDispatch.
    const bool isMail = std::wstring_view(TextOf(*item, PR_MESSAGE_CLASS)).starts_with(L"IPM.Note");
    // Captures a bare pointer to the entry, which stays valid because the stores are constants of
    // static lifetime.
    const auto display = [item](const auto&, IDispatch**) {
        auto& shown = GetMapiControls()->shownSubject;
        lstrcpynW(shown, TextOf(*item, PR_SUBJECT), std::size(shown));
        return S_OK;
    };
    return CreateObject<CModelObject>(result, isMail ? MailItemInterface : IID_IDispatch, L"Display", 1, display);
}

HRESULT GetNamespace(const std::vector<const wchar_t*>& arguments, IDispatch** result) {
    if (lstrcmpW(NullToEmpty(arguments[0]), L"MAPI") != 0) return E_INVALIDARG;
    return CreateObject<CModelObject>(result, NameSpaceInterface, L"GetItemFromID", 2, GetItemFromID);
}

}  // namespace

HRESULT CreateOutlookApplication(IUnknown* outer, REFIID iid, void** object) try {
    RETURN_IF_FAILED(ClearOut(object));
    if (outer) return CLASS_E_NOAGGREGATION;
    return Make<CModelObject>(ApplicationInterface, L"GetNamespace", 1, GetNamespace)->QueryInterface(iid, object);
}
CATCH_RETURN()

}  // namespace kvds::mapi
