/*
 * Checks where an object's thumbnail comes from: the picture file itself, the thumbnail service,
 * or an interface of the source's own, which is preferred. For the service, a recording double
 * takes the place of the registered class and notes its calls, so that the effect of each flag can
 * be read from the log. The substitute has to be in place before an accessor is asked for. Helpers
 * accept a URI or a directory with a child id, so both roads run the same checks.
 */
#include "access/FakeSource.h"
#include "foundation/text/Text.h"
#include "support/Files.h"

namespace kvds::test {
namespace {

constexpr auto Large = static_cast<KVDSThumbnailType>(1);

ComPtr<IKVDSGetObjectThumbnail> ThumbnailOf(const auto&... object) {
    return AccessorOf<IKVDSGetObjectThumbnail>(object..., Accessor::GetObjectThumbnail);
}

KVDSThumbnailState StateOf(const ComPtr<IKVDSGetObjectThumbnail>& thumbnail) {
    KVDSThumbnailState state{};
    ThrowIfFailed(thumbnail->GetThumbnailState(0, Large, &state));
    return state;
}

// Asks through the older interface of the same object, so the checks of locations cover that one
// too.
std::wstring LocationOf(const ComPtr<IKVDSGetObjectThumbnail>& thumbnail, long flags = 0) {
    Bstr location;
    ThrowIfFailed(Query<IKVDSGetObjectThumbnail_old01>(thumbnail)->GetThumbnailLocation(flags, Large, location.Put()));
    return location.ToString();
}

TEST(Thumbnail, APictureHasOneByUriAndThroughItsFolder) {
    const TempFolder folder;
    // The content is plain text, not image data, so the file passes as a picture by its extension,
    // whatever its case. The file is its own thumbnail: the location is its path and the stream
    // gives its bytes.
    const std::wstring path = folder.Write(L"東京 #1.JPG", "picture");
    for (const auto& thumbnail : {ThumbnailOf(path), ThumbnailOf(DirectoryAt(folder.Path()), L"東京 #1.JPG")}) {
        EXPECT_EQ(StateOf(thumbnail), ThumbnailReady);
        EXPECT_EQ(LocationOf(thumbnail), path);
        ComPtr<IStream> stream;
        ASSERT_OK(thumbnail->GetThumbnailStream(ThumbnailRefresh, Large, &stream));
        EXPECT_EQ(ReadText(stream), "picture");
    }
    // The extension alone is not enough: "missing.jpg" has none either, because there is no such
    // file.
    for (const std::wstring& other : {folder.Write(L"song.mp3", ""), folder / L"missing.jpg"}) {
        EXPECT_EQ(StateOf(ThumbnailOf(other)), ThumbnailNone);
        EXPECT_HR(HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
                  ThumbnailOf(other)->GetThumbnailLocation(0, Large, Bstr().Put()));
    }
}

/// Notes its calls, and fails those that are not about the one object.
class RecordingService final : public ComObject<IKVCFThumbnailService> {
public:
    STDMETHODIMP GetState(BSTR uri, long reserved, long type, long* out) override {
        *out = state;
        return Note("state", uri, reserved, type);
    }
    STDMETHODIMP GetThumbnail(BSTR uri, long reserved, long type, VARIANT_BOOL create, BSTR*) override {
        // Two different calls in the log, so a test can see whether the service was allowed to
        // make a thumbnail.
        return Note(create ? "create" : "find", uri, reserved, type);
    }
    STDMETHODIMP GetExistingStream(BSTR uri, long reserved, long type, IStream**) override {
        return Note("existing", uri, reserved, type);
    }
    STDMETHODIMP GetStream(BSTR uri, long reserved, long type, IStream**) override {
        return Note("stream", uri, reserved, type);
    }
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Refresh(BSTR uri, long reserved, long type, long*) override {
        // The space at the end separates this from the call that follows it, as in "refresh
        // create". Wrong arguments are reported before the result that the test has chosen.
        RETURN_IF_FAILED(Note("refresh ", uri, reserved, type));
        return refreshResult;
    }

    static constexpr wchar_t Uri[] = L"any://object";
    long state = 0;
    HRESULT refreshResult = S_OK;
    std::string calls;

private:
    HRESULT Note(const char* call, std::wstring_view uri, long reserved, long type) {
        // Logged before the arguments are checked, so a refused call is recorded as well.
        calls += call;
        return uri == Uri && reserved == 0 && type == Large ? S_OK : E_INVALIDARG;
    }
};

TEST(Thumbnail, FlagsChooseTheServicesCallsAndItsStatesAreMapped) {
    const auto service = Make<RecordingService>();
    // Stands in for the registered class while it is in scope, so it has to come before
    // ThumbnailOf.
    const ClassSubstitute substitute(CLSID_KVCFThumbnailService, service.Get());
    const auto thumbnail = ThumbnailOf(RecordingService::Uri);

    // The row number is the flags value, 0 to 3. In row 2 both requests refresh first. In row 3
    // the location still does, but the stream is only looked up.
    const std::pair<const char*, const char*> callsByFlags[] = {{"create", "stream"},
                                                                {"find", "existing"},
                                                                {"refresh create", "refresh stream"},
                                                                {"refresh create", "existing"}};
    ComPtr<IStream> stream;
    for (long flags = 0; const auto& [forLocation, forStream] : callsByFlags) {
        LocationOf(thumbnail, flags);
        EXPECT_EQ(std::exchange(service->calls, {}), forLocation);
        // The increment stands in the second request, so both requests of a row use the same
        // flags.
        EXPECT_OK(thumbnail->GetThumbnailStream(flags++, Large, &stream));
        EXPECT_EQ(std::exchange(service->calls, {}), forStream);
    }

    service->refreshResult = E_ABORT;
    // A failed refresh ends the request for a location but not the one for a stream, which goes on
    // to ask for the stream.
    EXPECT_HR(E_ABORT, thumbnail->GetThumbnailLocation(ThumbnailRefresh, Large, Bstr().Put()));
    EXPECT_OK(thumbnail->GetThumbnailStream(ThumbnailRefresh, Large, &stream));

    // The service's states 0 to 6 in order: 2, 3 and 5 map to 1, only 4 maps to 2, and the others
    // map to 0.
    for (const int expected : {0, 0, 1, 1, 2, 1, 0}) {
        EXPECT_EQ(StateOf(thumbnail), expected) << service->state;
        ++service->state;
    }
}

TEST(Thumbnail, NeedsTheServiceAndAUri) {
    // The fake child has no source URI by which a thumbnail could be looked up, so no accessor is
    // given out.
    EXPECT_HR(E_NOTIMPL, TryAccessor(Make<FakeDirectory>(), L"child", Accessor::GetObjectThumbnail));

    const TempFolder folder;
    // With null as the substitute the service cannot be had. The code then depends on the road:
    // E_NOTIMPL by path, E_POINTER through the folder.
    const ClassSubstitute noService(CLSID_KVCFThumbnailService, nullptr);
    EXPECT_HR(E_NOTIMPL, TryAccessor(folder.Write(L"a.jpg", ""), Accessor::GetObjectThumbnail));
    EXPECT_HR(E_POINTER, TryAccessor(DirectoryAt(folder.Path()), L"a.jpg", Accessor::GetObjectThumbnail));
}

class OwnThumbnail final : public ComObject<IKVDSLowLevelGetThumbnail> {
    STDMETHODIMP GetThumbnailLocation(long flags, KVDSThumbnailType type, BSTR* location) override {
        // Puts both arguments into the answer, so "3 1" below shows that flags 3 and type 1
        // arrived unchanged.
        return CopyToBstr(location, Format(L"%ld %d", flags, type));
    }
    STDMETHODIMP GetThumbnailStream(long, KVDSThumbnailType, IStream**) override { return E_PENDING; }
    STDMETHODIMP GetThumbnailState(long, KVDSThumbnailType, KVDSThumbnailState* state) override {
        return SetOut(state, ThumbnailPending);
    }
};

TEST(Thumbnail, WhatTheSourceOffersComesFirst) {
    const auto source = Make<OwnThumbnail>();
    ExtraProviders providers;
    // The lambda refers to source, which is declared first and therefore outlives the providers.
    providers.Add({L"own", std::wstring(Accessor::LowLevelGetThumbnail.View())},
                  [&](const auto&, BSTR, VARIANT* accessor) { return CopyToVariant(accessor, source.Get()); });

    for (const auto& thumbnail :
         {ThumbnailOf(L"own://object"), ThumbnailOf(Offering(Accessor::LowLevelGetThumbnail, source), L"child")}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(LocationOf(thumbnail, 3), L"3 1");
        // E_PENDING is passed on as it is, and the service is not tried in its place.
        EXPECT_HR(E_PENDING, thumbnail->GetThumbnailStream(0, Large, &stream));
        EXPECT_EQ(StateOf(thumbnail), ThumbnailPending);
    }
}

}  // namespace
}  // namespace kvds::test
