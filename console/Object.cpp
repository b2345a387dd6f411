/*
 * Gets accessors for a named object or a directory entry, walks a directory's children and works
 * out why an object could not be used. An object is a name for messages plus a function that
 * yields accessors: one made from an argument asks the factory with its URI, a child asks its
 * parent directory with its id. The other methods go through that function and need not tell the
 * two kinds apart.
 */
#include "Object.h"

#include <shlwapi.h>

#include "Output.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

constexpr long FirstErrorStatus = 400;

// C:\Music and a.mp3 give C:\Music\a.mp3; a parent without a backslash gets a slash instead. A
// parent that already ends in a separator, such as C:\, takes the name directly.
std::wstring ChildName(const std::wstring& parent, const std::wstring& child) {
    if (parent.ends_with(L'/') || parent.ends_with(L'\\')) return parent + child;
    return parent + (parent.find(L'\\') != parent.npos ? L'\\' : L'/') + child;
}

/// A server that answers with an error holds no content for the object. Its status goes in the code as Windows gives
/// HTTP statuses, 0x80190000 and the status.
HRESULT FindRefusal(IKVDSHttpResponseInfo* response, std::wstring& reason) {
    long status = 0;
    // A response that cannot tell its status counts as no refusal, and `reason` stays empty.
    if (FAILED(response->GetStatusCode(&status)) || status < FirstErrorStatus) return S_OK;
    Bstr text;
    reason = Format(L"the server answered %ld", status);
    if (SUCCEEDED(response->GetStatusText(text.Put())) && !text.IsEmpty() && text.View() != L"0") {
        reason += L' ' + text.ToString();
    }
    // Status 404 is 0x194, which makes 0x80190194.
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_HTTP, status);
}

}  // namespace

std::wstring ToUri(const wchar_t* argument) {
    wchar_t full[MAX_PATH];
    // A URL leaves the length at 0, which selects the argument as it stands. So does a path that
    // cannot be made full. When the buffer is too small, GetFullPathNameW returns the size it
    // needs, which is not below MAX_PATH, and the argument is used as well.
    const DWORD length = PathIsURLW(argument) ? 0 : GetFullPathNameW(argument, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? full : argument;
}

Object::Object(const wchar_t* argument) : name_(argument) {
    ComPtr<IKVDSUriAccessFactory> factory;
    const HRESULT created = CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory));
    // A constructor cannot return an HRESULT, so the function keeps the creation result, and a
    // missing factory shows at the first Get.
    source_ = [created, factory, uri = Bstr(ToUri(argument))](BSTR accessorName, VARIANT* accessor) {
        return factory ? factory->GetAccessor(uri.Get(), accessorName, accessor) : created;
    };
}

HRESULT Object::Get(BSTR accessorName, REFIID iid, void** accessor) const {
    Variant answer;
    RETURN_IF_FAILED(source_(accessorName, answer.Put()));
    return QueryInterfaceFromVariant(answer, iid, accessor);
}

bool Object::IsDirectory() const {
    // Attributes decide when they can be read; failing that, having a directory accessor does.
    if (long attributes = 0; SUCCEEDED(GetAttributes(attributes))) return attributes & EntryContainer;
    ComPtr<IKVDSDirectory> directory;
    return SUCCEEDED(Get(Accessor::Directory, IID_PPV_ARGS(&directory)));
}

HRESULT Object::ForEachChild(const std::function<void(const Object&, const std::wstring&)>& visit) const {
    ComPtr<IKVDSDirectory> directory;
    ComPtr<IKVCFStringEnumerator> ids;
    RETURN_IF_FAILED(Get(Accessor::Directory, IID_PPV_ARGS(&directory)));
    RETURN_IF_FAILED(directory->GetChildEnumerator(0, &ids));
    for (;;) {
        VARIANT_BOOL hasChild = VARIANT_FALSE;
        RETURN_IF_FAILED(ids->MoveNext(&hasChild));
        if (!hasChild) return S_OK;

        Bstr id;
        Bstr name;
        RETURN_IF_FAILED(ids->GetCurrent(id.Put()));
        // A child without a display name goes by its id.
        if (FAILED(directory->GetChildDisplayName(id.Get(), 0, name.Put())) || name.IsEmpty()) name = id;
        // Directory and id are captured by value, so the child does not depend on the enumerator.
        // The object itself lasts for one visit; a visitor that wants to keep it must copy it.
        const Object child(ChildName(name_, name.ToString()), [directory, id](BSTR accessorName, VARIANT* accessor) {
            return directory->GetAccessor(id.Get(), accessorName, accessor);
        });
        visit(child, name.ToString());
    }
}

bool Object::Fail(HRESULT result, const wchar_t* otherwise, HRESULT nothing, IKVDSHttpResponseInfo* refusal) const {
    const bool saysNothing = SUCCEEDED(result) || result == E_NOTIMPL || result == nothing;
    std::wstring reason;
    // A refusal at hand comes first, then a result that speaks for itself; the object is asked
    // again just for the rest. Take a result of S_OK with `nothing` as E_FAIL: FindFault runs, and
    // if it finds nothing either, `otherwise` is reported with 0x80004005.
    const HRESULT fault = refusal ? FindRefusal(refusal, reason) : saysNothing ? FindFault(reason) : result;
    if (!reason.empty()) {
        ReportFailure(name_, reason, fault);
    } else if (SUCCEEDED(fault) || fault == E_NOTIMPL || fault == E_POINTER || fault == E_FAIL) {
        // These say no more than that the object has no such accessor, or no content. The code is that of the failure,
        // and an answer of nothing counts as the failure that it stands for.
        ReportFailure(name_, otherwise, SUCCEEDED(result) ? nothing : result);
    } else {
        ReportFailure(name_, fault);
    }
    return false;
}

HRESULT Object::GetAttributes(long& attributes) const {
    ComPtr<IKVDSDirEntryBasicInfo> info;
    RETURN_IF_FAILED(Get(Accessor::BasicInfo, IID_PPV_ARGS(&info)));
    return info->GetAttributes(&attributes);
}

HRESULT Object::FindFault(std::wstring& reason) const {
    long attributes = 0;
    // Having no attributes is no fault, so E_NOTIMPL lets the check go on to the stream. Another
    // failure is itself the answer.
    if (const HRESULT result = GetAttributes(attributes); result != E_NOTIMPL) RETURN_IF_FAILED(result);
    if (attributes & EntryContainer) return S_OK;

    ComPtr<IKVDSCreateStream> source;
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(Get(Accessor::CreateStream, IID_PPV_ARGS(&source)));
    RETURN_IF_FAILED(source->CreateStream(&stream));
    ComPtr<IKVDSHttpResponseInfo> response;
    // Once the stream opens, the one fault left to find is an HTTP error status behind it.
    return SUCCEEDED(stream.As(&response)) ? FindRefusal(response.Get(), reason) : S_OK;
}

}  // namespace kvds::console
