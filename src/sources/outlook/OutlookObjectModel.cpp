#include "sources/outlook/OutlookObjectModel.h"

#include <ole2.h>

#include <iterator>
#include <vector>

#include "foundation/com/Bstr.h"
#include "foundation/com/Variant.h"

namespace kvds {
namespace {

constexpr CLSID CLSID_OutlookApplication{0x0006F03A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Dual interfaces. Their members are called by name, which holds for every version of Outlook.
constexpr IID IID__Application{0x00063001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID__MailItem{0x00063034, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr BstrLiteral GetNamespace = L"GetNamespace";
constexpr BstrLiteral GetItemFromID = L"GetItemFromID";
constexpr BstrLiteral Display = L"Display";

constexpr BstrLiteral MapiNamespace = L"MAPI";

/// The text stays the caller's.
VARIANTARG TextArgument(BSTR text) {
    VARIANTARG argument{};
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = text;
    return argument;
}

VARIANTARG OmittedArgument() {
    VARIANTARG argument{};
    V_VT(&argument) = VT_ERROR;
    V_ERROR(&argument) = DISP_E_PARAMNOTFOUND;
    return argument;
}

/// The failure that the method itself returned. Frees the exception's texts.
HRESULT TakeFailure(EXCEPINFO& exception) {
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    for (const BSTR text : {exception.bstrSource, exception.bstrDescription, exception.bstrHelpFile})
        SysFreeString(text);
    return FAILED(exception.scode) ? exception.scode : DISP_E_EXCEPTION;
}

HRESULT Call(IDispatch* object, BSTR method, std::initializer_list<VARIANTARG> arguments, VARIANT* result) {
    DISPID member = DISPID_UNKNOWN;
    RETURN_IF_FAILED(object->GetIDsOfNames(IID_NULL, &method, 1, LOCALE_USER_DEFAULT, &member));

    std::vector<VARIANTARG> lastFirst(std::rbegin(arguments), std::rend(arguments));
    DISPPARAMS parameters{lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0};
    EXCEPINFO exception{};
    const HRESULT outcome = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, result,
                                           &exception, nullptr);
    return outcome == DISP_E_EXCEPTION ? TakeFailure(exception) : outcome;
}

}  // namespace

HRESULT DisplayOutlookItem(BSTR entryIdHex, BSTR storeIdHex) {
    ComPtr<IUnknown> outlook;
    RETURN_IF_FAILED(CreateInstance(CLSID_OutlookApplication, IID_PPV_ARGS(&outlook)));
    RETURN_IF_FAILED(OleRun(outlook.Get()));
    ComPtr<IDispatch> application;
    RETURN_IF_FAILED(outlook->QueryInterface(IID__Application, &application));

    Variant result;
    ComPtr<IDispatch> nameSpace;
    RETURN_IF_FAILED(Call(application.Get(), GetNamespace, {TextArgument(MapiNamespace)}, result.Put()));
    RETURN_IF_FAILED(QueryInterfaceFromVariant(result, IID_PPV_ARGS(&nameSpace)));

    ComPtr<IDispatch> mailItem;
    RETURN_IF_FAILED(
        Call(nameSpace.Get(), GetItemFromID, {TextArgument(entryIdHex), TextArgument(storeIdHex)}, result.Put()));
    RETURN_IF_FAILED(QueryInterfaceFromVariant(result, IID__MailItem, &mailItem));
    return Call(mailItem.Get(), Display, {OmittedArgument()}, nullptr);
}

}  // namespace kvds
