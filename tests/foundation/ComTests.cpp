#include "foundation/Errors.h"
#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/ComServer.h"
#include "foundation/com/KeptClassFactory.h"
#include "support/Apartments.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

/// Tells on which thread it was called.
template <class... Options>
class Witness final
    : public ComObject<IKVDSMetaDataControl2, IKVDSMetaDataControl, IKVDSDirEntrySourceInfo, Options...> {
public:
    STDMETHODIMP RemoveFromIndex() override { return S_OK; }
    STDMETHODIMP RemoveFromIndexEx(long) override { return S_OK; }
    STDMETHODIMP GetSourceUri(BSTR* uri) override {
        thread = GetCurrentThreadId();
        return CopyToBstr(uri, L"file:///曲");
    }

    DWORD thread = 0;
};

class Outer final : public ComObject<IKVDSGenericStreamMarker> {
public:
    HRESULT Initialize() { return CreateInstanceOf<Witness<Aggregatable>>(AsInterface(), IID_IUnknown, &inner_); }

private:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override { return inner_->QueryInterface(iid, object); }

    ComPtr<IUnknown> inner_;
};

TEST(ComObject, KeepsTheRulesOfIdentityAndLocksTheModuleWhileItLives) {
    {
        const auto object = Make<Witness<>>();
        const auto base = Query<IKVDSMetaDataControl>(object);
        const auto other = Query<IKVDSDirEntrySourceInfo>(base);
        EXPECT_TRUE(IsSameComObject(other.Get(), Query<IKVDSMetaDataControl2>(other).Get()));
        EXPECT_FALSE(IsSameComObject(other.Get(), Make<Witness<>>()->AsInterface()));

        void* answer = &answer;
        EXPECT_HR(E_NOINTERFACE, object->QueryInterface(IID_IMarshal, &answer));
        EXPECT_EQ(answer, nullptr);
        EXPECT_HR(E_POINTER, object->QueryInterface(IID_IUnknown, nullptr));
        EXPECT_HR(S_FALSE, ComServer::CanUnloadNow());
    }
    EXPECT_OK(ComServer::CanUnloadNow());
}

TEST(ComObject, AnAggregateIsOneObject) {
    ComPtr<IKVDSGenericStreamMarker> outer;
    ASSERT_OK(CreateObject<Outer>(outer.GetAddressOf()));
    ComPtr<IUnknown> refused;
    EXPECT_HR(CLASS_E_NOAGGREGATION, CreateInstanceOf<Witness<>>(outer.Get(), IID_IUnknown, &refused));

    auto inner = Query<IKVDSDirEntrySourceInfo>(outer);
    EXPECT_TRUE(IsSameComObject(inner.Get(), outer.Get()));
    outer.Reset();
    EXPECT_TRUE(TryQuery<IKVDSGenericStreamMarker>(inner.Get()));
    inner.Reset();
    EXPECT_OK(ComServer::CanUnloadNow());
}

TEST(AgileGITPtr, ReachesAnApartmentsObjectThroughTheGeneratedProxy) {
    ApartmentThread home;
    ComPtr<Witness<>> object;
    CAgileGITPtr<IKVDSDirEntrySourceInfo> holder;
    DWORD homeThread = 0;
    home.Run([&] {
        homeThread = GetCurrentThreadId();
        object = Make<Witness<>>();
        ThrowIfFailed(holder.Attach(object.Get()));
    });

    ComPtr<IKVDSDirEntrySourceInfo> proxy;
    ASSERT_OK(holder.CopyTo(&proxy));
    Bstr uri;
    ASSERT_OK(proxy->GetSourceUri(uri.Put()));
    EXPECT_EQ(uri.ToString(), L"file:///曲");
    EXPECT_EQ(object->thread, homeThread);
    EXPECT_FALSE(TryQuery<IKVCFFreeThreaded>(proxy.Get()));
    EXPECT_HR(S_FALSE, CanUnloadNow());

    EXPECT_HR(E_INVALIDARG, holder.Attach(nullptr));
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_TRUE(FAILED(holder.CopyTo(&proxy)));
}

TEST(AgileGITPtr, AFailedRegistrationLeavesTheHolderEmpty) {
    CAgileGITPtr<IKVDSDirEntrySourceInfo> holder;
    ASSERT_OK(holder.Attach(Make<Witness<>>().Get()));

    // An object that does not answer for the holder's interface cannot be registered under it.
    const auto stranger = Make<ComObject<IKVDSGenericStreamMarker>>();
    EXPECT_HR(E_NOINTERFACE, holder.Attach(reinterpret_cast<IKVDSDirEntrySourceInfo*>(stranger->AsInterface())));
    EXPECT_TRUE(holder.IsEmpty());
    ComPtr<IKVDSDirEntrySourceInfo> copy;
    EXPECT_TRUE(FAILED(holder.CopyTo(&copy)));
}

TEST(AgileGITPtr, KeepsAFreeThreadedObjectBeyondTheEndOfItsApartment) {
    CAgileGITPtr<IKVDSDirEntrySourceInfo> marked;
    CAgileGITPtr<IKVDSDirEntrySourceInfo> unmarked;
    const auto markedObject = Make<Witness<IKVCFFreeThreaded>>();
    const auto unmarkedObject = Make<Witness<FreeThreadedMarshaler>>();
    ApartmentThread().Run([&] {
        ThrowIfFailed(marked.Attach(markedObject.Get()));
        ThrowIfFailed(unmarked.Attach(unmarkedObject.Get()));
    });

    ComPtr<IKVDSDirEntrySourceInfo> kept;
    ASSERT_OK(marked.CopyTo(&kept));
    EXPECT_EQ(kept.Get(), markedObject.Get());
    ASSERT_OK(unmarked.CopyTo(&kept));
    EXPECT_EQ(kept.Get(), unmarkedObject.Get());
}

TEST(KeptClassFactory, KeepsTheServerLoadedOnlyWhileItLives) {
    {
        const KeptClassFactory factory(CLSID_KVCFUri);
        for (int i = 0; i < 2; ++i) {
            ComPtr<IKVCFUri> uri;
            EXPECT_OK(factory.CreateInstance(IID_PPV_ARGS(&uri)));
        }
        EXPECT_HR(S_FALSE, CanUnloadNow(L"KVCommonFramework.dll"));
    }
    EXPECT_OK(CanUnloadNow(L"KVCommonFramework.dll"));
}

TEST(CritSec, OnlyTheLastReleaseTakesTheLock) {
    CCritSec lock;
    LONG count = 2;
    EXPECT_FALSE(ReleaseLastUnderLock(&count, &lock));
    EXPECT_EQ(lock.RecursionCount, 0);
    ASSERT_TRUE(ReleaseLastUnderLock(&count, &lock));
    EXPECT_EQ(lock.RecursionCount, 1);
    lock.Unlock();
}

TEST(Thread, AJoinThatTimedOutCanBeRepeated) {
    const UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CThread thread([&] { return WaitForSingleObject(go.get(), INFINITE) + 7; }, "Waiter");
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());
    EXPECT_FALSE(thread.Join(0));
    SetEvent(go.get());
    EXPECT_TRUE(thread.Join(INFINITE));
    EXPECT_EQ(thread.GetExitCode(), 7u);
}

TEST(Exceptions, BecomeResultsAtTheBoundary) {
    const auto guard = [](auto work) -> HRESULT {
        try {
            work();
            return S_OK;
        }
        CATCH_RETURN()
    };
    EXPECT_OK(guard([] { ThrowIfFailed(S_FALSE); }));
    EXPECT_HR(E_ABORT, guard([] { ThrowIfFailed(E_ABORT); }));
    EXPECT_HR(E_OUTOFMEMORY, guard([] { throw std::bad_alloc(); }));
    EXPECT_HR(E_UNEXPECTED, guard([] { throw 1; }));
}

TEST(Exceptions, CarryTheSystemsTextAndTheThreadsErrorInformation) {
    EXPECT_THAT(CComException(E_ACCESSDENIED).what(),
                testing::AllOf(testing::HasSubstr("denied"), testing::EndsWith(".")));
    EXPECT_STREQ(CComException(KV_E_CATASTROPHIC).what(), "Unknown error 0x8004FFFF");
    EXPECT_EQ(CErrorMessageMap::GetMessage(KV_E_CANNOT_SEEK), L"KV: Cannot seek in stream!");

    // The registry supports error information for its own interface alone.
    const auto registry = Create<IUnknown>(CLSID_KVDSMetaDataFactoryRegistry);
    const auto descriptionFor = [&](REFIID iid) {
        ComPtr<ICreateErrorInfo> info;
        ThrowIfFailed(CreateErrorInfo(&info));
        info->SetDescription(Bstr(L"about streams").Get());
        info->SetGUID(IID_IStream);
        SetErrorInfo(0, Query<IErrorInfo>(info).Get());
        try {
            ThrowIfFailedWithErrorInfo(KV_E_TIMED_OUT, registry.Get(), iid);
        } catch (const CComException& exception) {
            return exception.GetTexts().description;
        }
        return std::wstring();
    };
    EXPECT_EQ(descriptionFor(IID_IKVDSDirectory), L"about streams");
    EXPECT_EQ(descriptionFor(IID_IKVDSMetaDataFactoryRegistry), L"Unknown error 0x80040004");
}

}  // namespace
}  // namespace kvds::test
