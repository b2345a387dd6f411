#include "access/FakeSource.h"
#include "support/Files.h"
#include "support/MetaData.h"

namespace kvds::test {
namespace {

ComPtr<IKVDSUriAccessFactory> CreateFactory() {
    return Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
}

TEST(Factory, IsOneObjectUntilItsLastRelease) {
    auto first = CreateFactory();
    auto second = Create<IKVDSDirectoryAccessorFactory>(CLSID_KVDSUriAccessFactory);
    EXPECT_TRUE(IsSameComObject(first.Get(), second.Get()));
    ComPtr<IUnknown> inner;
    EXPECT_HR(CLASS_E_NOAGGREGATION,
              CoCreateInstance(CLSID_KVDSUriAccessFactory, first.Get(), CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)));
    EXPECT_HR(E_INVALIDARG, first->GetAccessor(nullptr, Accessor::Stream, nullptr));
    EXPECT_HR(E_POINTER, first->GetAccessor(Bstr(L"a:b").Get(), Accessor::Stream, nullptr));

    ExtraProviders providers;
    providers.Add({L"late"}, [](auto...) { return S_FALSE; });
    EXPECT_HR(E_NOTIMPL, TryAccessor(L"late:x", Accessor::Directory));
    EXPECT_EQ(second.Detach()->Release(), 1u);
    EXPECT_EQ(first.Detach()->Release(), 0u);
    EXPECT_HR(S_FALSE, TryAccessor(L"late:x", Accessor::Directory));
    EXPECT_OK(CanUnloadNow());
}

TEST(Factory, AsksByLookUpThenPriorityThenVendorThenClassId) {
    const std::wstring name = L"Test.Accessor";
    const std::pair<char, ExtraProviders::Row> rows[] = {
        {'l', {L"*", L"*", L"1"}},          {'k', {L"*", name, L"1"}},
        {'j', {L"fake", L"*", L"1"}},       {'i', {L"fake", name, L"0"}},
        {'e', {L"FAKE", name, L"abc"}},     {'f', {L"fake", L"test.accessor", L""}},
        {'g', {L"fake", name, L"nan"}},     {'d', {L"fake", name, L"0.5", L"Keva AG"}},
        {'c', {L"fake", name, L"0.75xyz"}}, {'a', {L"fake", name, L"1"}},
        {'b', {L"fake", name, L"2"}},       {'h', {L"fake", name, L"-1", L"Keva AG"}},
        {'!', {L"other", name, L"1"}},
    };
    std::string asked;
    char answering = 0;
    ExtraProviders providers;
    providers.Add({L"fake", name, L"1"}, nullptr);
    for (const auto& [letter, row] : rows) {
        providers.Add(row, [&, letter](auto...) { return asked += letter, letter == answering ? S_OK : E_ABORT; });
    }

    EXPECT_HR(E_NOTIMPL, TryAccessor(L"Fake://x", Bstr(name).Get()));
    EXPECT_EQ(std::exchange(asked, ""), "abcdefghijkl");
    EXPECT_HR(E_NOTIMPL, TryAccessor(L"no scheme", Bstr(name).Get()));
    EXPECT_EQ(std::exchange(asked, ""), "kl");
    answering = 'c';
    EXPECT_OK(TryAccessor(L"fake://x", Bstr(name).Get()));
    EXPECT_EQ(asked, "abc");
}

TEST(Factory, CannotBeCreatedWhileARegistrationIsMalformed) {
    {
        ExtraProviders providers;
        providers.Add({L""}, nullptr);
        ComPtr<IUnknown> factory;
        EXPECT_HR(E_INVALIDARG, CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory)));
        EXPECT_OK(CanUnloadNow());
    }
    EXPECT_TRUE(CreateFactory());
}

TEST(LocalProvider, SaysWhyItDoesNotServe) {
    const auto provider = Create<IKVDSUriAccessProvider>(CLSID_KVDSUriAccessProviderLocalFS);
    const auto ask = [&](const wchar_t* uri, const wchar_t* name) {
        return provider->GetAccessor(Bstr(uri).Get(), Bstr(name).Get(), Variant().Put());
    };
    EXPECT_HR(KVDS_E_URI_NOT_USABLE, ask(nullptr, Accessor::SourceInfo));
    EXPECT_HR(KVDS_E_URI_NOT_USABLE, ask(L"", Accessor::SourceInfo));
    EXPECT_HR(KVDS_E_SCHEME_NOT_SERVED, ask(L"http://host/a", Accessor::SourceInfo));
    EXPECT_HR(KVDS_E_ACCESSOR_NOT_SERVED, ask(L"C:\\a", L"kvds.accessor.sourceinfo"));
    EXPECT_HR(KVDS_E_ACCESSOR_NOT_SERVED, ask(L"C:\\", Accessor::GetDirectoryEnumerator));
    EXPECT_OK(ask(L"C:\\a", Accessor::SourceInfo));
}

/// Objects without content of their own, whose metadata names where they came from.
class GenericStream : public testing::Test {
protected:
    GenericStream() {
        providers_.Add({L"link", Accessor::LowLevelGetMetaData.View().data()},
                       [this](const std::wstring& uri, BSTR, VARIANT* accessor) {
                           return CopyToVariant(accessor, Link(uri)->AsInterface());
                       });
    }

    ComPtr<FakeEntry> Link(const std::wstring& uri) {
        const auto metaData = CreateMetaData();
        if (origins_.contains(uri)) MainOf(metaData).SetString(Key::OriginalURI, origins_[uri]);
        return Make<FakeEntry>(uri, metaData);
    }

    static HRESULT Open(const auto&... object) {
        ComPtr<IStream> stream;
        return AccessorOf<IKVDSCreateStream>(object..., Accessor::CreateStream)->CreateStream(&stream);
    }

    const TempFolder folder_;
    std::map<std::wstring, std::wstring> origins_{
        {L"link:far", L"link:near"},    {L"link:near", folder_.Write(L"song", "content")},
        {L"link:self", L"link:self"},   {L"link:into", L"link:ping"},
        {L"link:ping", L"link:pong"},   {L"link:pong", L"link:ping"},
        {L"link:gone", folder_ / L"x"},
    };
    ExtraProviders providers_;
};

TEST_F(GenericStream, FollowsOriginsToTheContentButNotInACircle) {
    EXPECT_EQ(ReadText(AccessorOf<IStream>(L"link:far", Accessor::Stream)), "content");
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), Open(L"link:gone"));
    EXPECT_HR(E_POINTER, Open(L"link:orphan"));
    EXPECT_HR(E_NOTIMPL, Open(L"link:self"));
    EXPECT_HR(E_NOTIMPL, Open(L"link:into"));
}

TEST_F(GenericStream, OfAnEntryDoesNotFollowAnotherGenericSource) {
    const auto directory = Make<FakeDirectory>();
    directory->handle = [&](auto* request, const std::wstring& child, BSTR name, VARIANT* result) {
        if (Accessor::LowLevelGetMetaData != name) return S_OK;
        return FakeDirectory::Complete(request, Link(child)->AsInterface(), result);
    };
    EXPECT_HR(E_NOTIMPL, Open(ComPtr<IKVDSDirectory>(directory.Get()), L"link:near"));
}

}  // namespace
}  // namespace kvds::test
