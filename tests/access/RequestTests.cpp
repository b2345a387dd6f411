/*
 * Checks the life of an accessor request: a directory is asked first and may complete, refuse,
 * redirect or leave it, and general providers serve what is left. Continuations and callbacks
 * registered on the way run once the request has been handled, in reverse order. The fake
 * directory is scripted through its handle and resume functions, which each test sets before it
 * asks. The last test builds on this to list and search directories that supply only child names
 * and source URIs.
 */
#include "access/FakeSource.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

class Callback final : public ComObject<IKVDSDirectoryAccessorRequestHandlerCallback> {
public:
    explicit Callback(std::wstring& log) : log_(log) {}

    // Returns a failure on purpose: the request that runs it below still succeeds.
    STDMETHODIMP OnRequestResult(IKVDSDirectoryAccessorRequest*, VARIANT*) override {
        log_ += L"callback ";
        return E_ABORT;
    }

private:
    // Only a reference, so the log must outlive the callback.
    std::wstring& log_;
};

class Request : public testing::Test {
protected:
    const ComPtr<FakeDirectory> fake_ = Make<FakeDirectory>();
    // The same object as fake_ seen through its interface: tests script the one and send requests
    // to the other.
    const ComPtr<IKVDSDirectory> directory_ = fake_.Get();
};

TEST_F(Request, EndsAsTheDirectorySaysOrGoesOnToTheProviders) {
    // A failing HRESULT outweighs the status, even RequestCompleted. A status outside the known
    // values, such as 3, is E_FAIL.
    const struct {
        HRESULT returned;
        int status;
        HRESULT expected;
    } cases[] = {
        {S_OK, RequestNotHandled, S_OK},  // The default provider knows a directory's own Directory.
        {S_OK, RequestNotSupported, E_NOTIMPL},
        {E_ABORT, RequestCompleted, E_ABORT},
        {S_OK, 3, E_FAIL},
    };
    for (const auto& [returned, status, expected] : cases) {
        const auto leftOver = Make<FakeEntry>(L"");
        fake_->handle = [&](auto* request, const auto&, BSTR, VARIANT* result) {
            // Leaves a result behind even where the request is not completed. It must then be
            // dropped: the caller sees the provider's answer or an empty variant.
            CopyToVariant(result, leftOver->AsInterface());
            request->SetStatus(static_cast<KVDSRequestStatus>(status));
            return returned;
        };
        Variant result;
        EXPECT_HR(expected, TryAccessor(directory_, L"", Accessor::Directory, result.Put()));
        EXPECT_TRUE(SUCCEEDED(expected) ? IsSameComObject(V_UNKNOWN(&result), directory_.Get())
                                        : V_VT(&result) == VT_EMPTY);
        // Release returns the count that is left, so after one extra AddRef a 1 means that only
        // leftOver still holds the entry. A leaked reference would make it 2.
        leftOver->AddRef();
        EXPECT_EQ(leftOver->Release(), 1u);
    }

    fake_->handle = [](auto...) { return S_OK; };
    // A directory is known for the empty id, but a child that nobody answers for has none.
    EXPECT_HR(E_NOTIMPL, TryAccessor(directory_, L"child", Accessor::Directory));
    EXPECT_HR(E_NOTIMPL, TryAccessor(directory_, L"", nullptr));
    EXPECT_HR(E_NOTIMPL, TryAccessor(directory_, L"", Bstr(L"kvds.accessor.createstream").Get()));
    const auto factory = Create<IKVDSDirectoryAccessorFactory>(CLSID_KVDSUriAccessFactory);
    EXPECT_HR(E_POINTER, factory->GetAccessor(nullptr, nullptr, Accessor::Directory, Variant().Put()));
}

TEST_F(Request, RunsContinuationsLastInFirstOutAcrossRedirects) {
    std::wstring log;
    fake_->handle = [&](IKVDSDirectoryAccessorRequest* request, const std::wstring& child, BSTR name, VARIANT* result) {
        log += child + L' ';
        if (child == L"last") return FakeDirectory::Complete(request, Make<FakeEntry>(L"uri")->AsInterface(), result);
        if (child != L"first") return S_OK;
        // Registered in the order 1, callback, 2, 3, and so run as 3, 2, callback, 1. The redirect
        // that follows leads to a child nobody serves, which is why step 3 starts without a
        // result.
        request->RequestContinuation(1);
        TryQuery<IKVDSDirectoryAccessorRequestCallbackRegistration>(request)->RegisterCallback(
            Make<Callback>(log).Get());
        request->RequestContinuation(2);
        request->RequestContinuation(3);
        return request->Redirect(directory_.Get(), Bstr(L"unserved").Get(), name);
    };
    fake_->resume = [&](IKVDSDirectoryAccessorRequest* request, long step, VARIANT* result) {
        // The sign tells whether a result was there when the step ran: "-" for none, "+" for one.
        log += std::to_wstring(step) + (V_VT(result) == VT_EMPTY ? L"- " : L"+ ");
        if (step == 3) return E_ABORT;
        // Step 2 sends the request to "last", which completes it. The callback and step 1 come
        // after that, so step 1 logs "1+".
        return step == 2 ? request->Redirect(directory_.Get(), Bstr(L"last").Get(), Accessor::SourceInfo) : S_OK;
    };

    // The failures from step 3 and from the callback do not show, since a later step supplied a
    // result.
    EXPECT_EQ(SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(directory_, L"first", Accessor::SourceInfo)), L"uri");
    EXPECT_EQ(log, L"first unserved 3- 2- last callback 1+ ");
}

TEST_F(Request, GivesEveryDirectoryAndItsSubdirectoriesEnumerators) {
    const auto album = Make<FakeDirectory>();
    album->children = {L"a b.mp3", L"no source", L"c.txt", L"D.MP3"};
    album->handle = [](auto* request, const std::wstring& child, BSTR name, VARIANT* result) {
        // Only source URIs are answered, and "no source" has none. Listing the children does not
        // need them.
        if (Accessor::SourceInfo != name || child == L"no source") return S_OK;
        return FakeDirectory::Complete(request, Make<FakeEntry>(L"http://host/" + child)->AsInterface(), result);
    };
    fake_->children = {L"album", L"song"};
    fake_->handle = [&](auto* request, const std::wstring& child, BSTR name, VARIANT* result) {
        if (Accessor::Directory != name || child != L"album") return S_OK;
        return FakeDirectory::Complete(request, album->AsInterface(), result);
    };

    EXPECT_EQ(IdsOf(EnumeratorOf(directory_)), fake_->children);
    EXPECT_EQ(IdsOf(EnumeratorOf(directory_, L"album")), album->children);
    EXPECT_HR(E_NOTIMPL, TryAccessor(directory_, L"song", Accessor::GetDirectoryEnumerator));

    const auto finder = AccessorOf<IKVDSGetFindFileEnumerator>(directory_, L"album", Accessor::GetFindFileEnumerator);
    ComPtr<IKVDSDirectoryEnumerator> found;
    const auto find = [&](const wchar_t* pattern, KVDSMatchMode mode = MatchWildcard) {
        // ReleaseAndGetAddressOf drops the previous enumerator, so one pointer can serve every
        // search.
        return finder->GetFindFileEnumerator(0, mode, Bstr(pattern).Get(), found.ReleaseAndGetAddressOf());
    };
    // Case is ignored, so "D.MP3" matches too.
    ASSERT_OK(find(L"*.mp3"));
    EXPECT_THAT(IdsOf(found), ElementsAre(L"a b.mp3", L"D.MP3"));
    // Patterns are matched against the name as it stands in the source URI, where the space is
    // %20. The plain name therefore finds nothing, while the escaped one below does, and the id
    // that is listed is unescaped again.
    ASSERT_OK(find(L"a b.mp3"));
    EXPECT_THAT(IdsOf(found), testing::IsEmpty());
    ASSERT_OK(find(L"a%20b.*"));
    EXPECT_THAT(IdsOf(found), ElementsAre(L"a b.mp3"));
    // An unknown mode is no error but matches nothing, even with "*". Regular expressions, by
    // contrast, are refused outright.
    ASSERT_OK(find(L"*", static_cast<KVDSMatchMode>(2)));
    EXPECT_THAT(IdsOf(found), testing::IsEmpty());
    EXPECT_HR(E_NOTIMPL, find(L".*", MatchRegularExpression));
    EXPECT_HR(E_INVALIDARG, find(L""));
}

}  // namespace
}  // namespace kvds::test
