#pragma once

// A provider and a directory whose answers a test writes, and registrations for them that no other process sees.

#include <functional>
#include <list>
#include <map>

#include "foundation/ProviderRegistration.h"
#include "foundation/com/Registry.h"
#include "foundation/properties/KeyLists.h"
#include "support/Access.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {

class FakeProvider final : public ComObject<IKVDSUriAccessProvider> {
public:
    using Answer = std::function<HRESULT(const std::wstring& uri, BSTR name, VARIANT* accessor)>;

    explicit FakeProvider(Answer answer) : answer_(std::move(answer)) {}

    STDMETHODIMP GetAccessor(BSTR uri, BSTR name, VARIANT* accessor) override { return answer_(uri, name, accessor); }

private:
    const Answer answer_;
};

class FakeDirectory final : public ComObject<IKVDSDirectory, IKVDSDirectoryAccessorRequestHandler> {
public:
    using Request = IKVDSDirectoryAccessorRequest;

    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator** ids) override {
        return CreateStringEnumerator(children, ids);
    }
    STDMETHODIMP GetChildDisplayName(BSTR, long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAccessor(BSTR childId, BSTR name, VARIANT* accessor) override {
        return factory_->GetAccessor(this, childId, name, accessor);
    }

    STDMETHODIMP HandleRequest(Request* request, IKVDSDirectory*, BSTR childId, BSTR name, VARIANT* result) override {
        return handle(request, NullToEmpty(childId), name, result);
    }
    STDMETHODIMP ContinueRequest(Request* request, long step, VARIANT* result) override {
        return resume(request, step, result);
    }

    static HRESULT Complete(Request* request, IUnknown* accessor, VARIANT* result) {
        request->SetStatus(RequestCompleted);
        return CopyToVariant(result, accessor);
    }

    std::vector<std::wstring> children;
    std::function<HRESULT(Request*, const std::wstring& childId, BSTR name, VARIANT*)> handle = [](auto...) {
        return S_OK;
    };
    std::function<HRESULT(Request*, long step, VARIANT*)> resume;

private:
    const ComPtr<IKVDSDirectoryAccessorFactory> factory_ =
        Create<IKVDSDirectoryAccessorFactory>(CLSID_KVDSUriAccessFactory);
};

/// A directory whose children all have this one accessor.
inline ComPtr<IKVDSDirectory> Offering(BSTR offered, const ComPtr<IUnknown>& accessor) {
    const auto directory = Make<FakeDirectory>();
    directory->handle = [=](auto* request, const auto&, BSTR name, VARIANT* result) {
        return std::wstring_view(name) == offered ? FakeDirectory::Complete(request, accessor.Get(), result) : S_OK;
    };
    return directory;
}

/// The source information, and the low-level metadata, of an object that a fake serves.
class FakeEntry final : public ComObject<IKVDSDirEntrySourceInfo, IKVDSLowLevelGetMetaData> {
public:
    explicit FakeEntry(std::wstring uri, ComPtr<IKVCFMetaData> metaData = nullptr, HRESULT result = S_OK)
        : uri_(std::move(uri)), metaData_(metaData), result_(result) {}

    STDMETHODIMP GetSourceUri(BSTR* uri) override { return CopyToBstr(uri, uri_); }
    STDMETHODIMP GetMetaData(long, IKVCFMetaData** metaData) override {
        SetOut(metaData, metaData_);
        return result_;
    }

private:
    const std::wstring uri_;
    const ComPtr<IKVCFMetaData> metaData_;
    const HRESULT result_;
};

/// While it lives, each new factory finds these URI providers before the registered ones.
class ExtraProviders {
public:
    struct Row {
        std::wstring scheme;
        std::wstring accessorName = L"*";
        std::wstring priority = L"0.5";
        std::wstring vendor = L"Tests";
    };

    /// The providers' class ids ascend in the order in which they are added. Without an answer it cannot be created.
    void Add(const Row& row, FakeProvider::Answer answer) {
        const CLSID clsid{0xFA4E0000, 0, 0, {0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(classes_.size())}};
        classes_.emplace_back(clsid, answer ? Make<FakeProvider>(answer).Get() : nullptr);
        registry_->rows.insert(registry_->rows.begin(), Make<Registration>(row, clsid));
    }

private:
    class Registration final : public ComObject<IKVCFProviderRegistration, IKVCFProviderAttributes> {
    public:
        Registration(const Row& row, REFCLSID clsid)
            : vendor_(row.vendor),
              attributes_{{L"ProviderType", L"uriaccess"},
                          {L"Clsid", GuidToText(clsid)},
                          {L"Schema", row.scheme},
                          {L"ObjectType", row.accessorName},
                          {L"Priority", row.priority}} {}

        STDMETHODIMP GetId(GUID* id) override { return ClearOut(id); }
        STDMETHODIMP GetVendor(BSTR* vendor) override { return CopyToBstr(vendor, vendor_); }
        STDMETHODIMP GetName(BSTR* name) override { return ClearOut(name); }
        STDMETHODIMP GetVersion(BSTR* version) override { return ClearOut(version); }
        STDMETHODIMP GetAttributes(IKVCFProviderAttributes** out) override { return QueryInterface(IID_PPV_ARGS(out)); }
        STDMETHODIMP GetAttribute(BSTR name, BSTR* value) override { return CopyToBstr(value, attributes_[name]); }

    private:
        const std::wstring vendor_;
        std::map<std::wstring, std::wstring> attributes_;
    };

    /// Its own enumerator too, which starts again with each category.
    class Registry final : public ComObject<IKVCFProviderRegistry, IKVCFProviderRegistrationEnumerator> {
    public:
        STDMETHODIMP CreateRegistration(REFGUID, REFGUID, IKVCFProviderRegistrationWriter**) override { return E_FAIL; }
        STDMETHODIMP RemoveRegistration(REFGUID, REFGUID) override { return E_FAIL; }
        STDMETHODIMP EnumRegistrations(REFGUID category, IKVCFProviderRegistrationEnumerator** out) override {
            next_ = category == ProviderRegistration::UriAccessCategory ? 0 : rows.size();
            RETURN_IF_FAILED(real_->EnumRegistrations(category, rest_.ReleaseAndGetAddressOf()));
            return QueryInterface(IID_PPV_ARGS(out));
        }

        STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override {
            return ++next_ <= rows.size() ? SetOut(hasCurrent, VARIANT_TRUE) : rest_->MoveNext(hasCurrent);
        }
        STDMETHODIMP GetCurrent(IKVCFProviderRegistration** out) override {
            return next_ <= rows.size() ? SetOut(out, rows[next_ - 1]) : rest_->GetCurrent(out);
        }

        std::vector<ComPtr<Registration>> rows;

    private:
        const ComPtr<IKVCFProviderRegistry> real_ = Create<IKVCFProviderRegistry>(CLSID_KVCFProviderRegistry);
        ComPtr<IKVCFProviderRegistrationEnumerator> rest_;
        std::size_t next_ = 0;
    };

    const ComPtr<Registry> registry_ = Make<Registry>();
    const ClassSubstitute substitute_{CLSID_KVCFProviderRegistry, registry_->AsInterface()};
    std::list<ClassSubstitute> classes_;
};

}  // namespace kvds::test
