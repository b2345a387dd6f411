/*
 * Puts two sources of thumbnails behind the same pair of interfaces. One accessor hands each call
 * to a low-level source, flags included; the other turns the flags into calls on the thumbnail
 * service for one fixed URI. Both keep their COM pointer in an agile holder and copy it out for
 * each call, so a failed copy ends the call before its target is reached. The classes are local
 * here, and the two functions at the end create them.
 */
#include "access/accessors/Thumbnails.h"

namespace kvds {
namespace {

using ThumbnailObject = ComObject<IKVDSGetObjectThumbnail_old01, IKVDSGetObjectThumbnail, IKVCFFreeThreaded>;

class CThumbnailFromLowLevel final : public ThumbnailObject {
    using Source = IKVDSLowLevelGetThumbnail;

public:
    HRESULT Initialize(Source* source) { return source ? source_.Attach(source) : E_POINTER; }

    STDMETHODIMP GetThumbnailLocation(long flags, KVDSThumbnailType type, BSTR* location) override {
        return Pass(&Source::GetThumbnailLocation, flags, type, location);
    }
    STDMETHODIMP GetThumbnailStream(long flags, KVDSThumbnailType type, IStream** stream) override {
        return Pass(&Source::GetThumbnailStream, flags, type, stream);
    }
    STDMETHODIMP GetThumbnailState(long flags, KVDSThumbnailType type, KVDSThumbnailState* state) override {
        return Pass(&Source::GetThumbnailState, flags, type, state);
    }

private:
    // Clears the output first, so that a failed CopyTo leaves no stale value with the caller.
    HRESULT Pass(auto method, long flags, KVDSThumbnailType type, auto* out) const {
        ClearOut(out);
        ComPtr<Source> source;
        RETURN_IF_FAILED(source_.CopyTo(&source));
        return (source.Get()->*method)(flags, type, out);
    }

    CAgileGITPtr<Source> source_;
};

/// The service tells more stages apart than callers need to.
constexpr KVDSThumbnailState StateOf(long serviceState) {
    // A value outside 2 to 5 counts as no thumbnail, and so does the 0 that GetThumbnailState
    // starts from.
    switch (serviceState) {
    case 2:
    case 3:
    case 5: return ThumbnailPending;
    case 4: return ThumbnailReady;
    default: return ThumbnailNone;
    }
}

class CThumbnailFromExtractor final : public ThumbnailObject {
    using Service = IKVCFThumbnailService;

public:
    CThumbnailFromExtractor(SharedThumbnailService service, BSTR uri) : service_(std::move(service)), uri_(uri) {}

    STDMETHODIMP GetThumbnailLocation(long flags, KVDSThumbnailType type, BSTR* location) override {
        RETURN_IF_FAILED(ClearOut(location));
        const CCritSecLock guard(&lock_);
        if (flags & ThumbnailRefresh) RETURN_IF_FAILED(Refresh(type));
        // After a refresh `create` is true even with ThumbnailOnlyIfPresent set; that flag alone
        // makes it false.
        const bool create = (flags & ThumbnailRefresh) || !(flags & ThumbnailOnlyIfPresent);
        return Ask(&Service::GetThumbnail, type, ToVariantBool(create), location);
    }

    STDMETHODIMP GetThumbnailStream(long flags, KVDSThumbnailType type, IStream** stream) override {
        RETURN_IF_FAILED(ClearOut(stream));
        const CCritSecLock guard(&lock_);
        // Returns before the refresh, so with both flags set ThumbnailOnlyIfPresent wins here, the
        // reverse of GetThumbnailLocation.
        if (flags & ThumbnailOnlyIfPresent) return Ask(&Service::GetExistingStream, type, stream);
        if (flags & ThumbnailRefresh) Refresh(type);  // Should that fail, the old picture is better than none.
        return Ask(&Service::GetStream, type, stream);
    }

    STDMETHODIMP GetThumbnailState(long /*flags*/, KVDSThumbnailType type, KVDSThumbnailState* state) override {
        RETURN_IF_FAILED(ClearOut(state));
        const CCritSecLock guard(&lock_);
        long serviceState = 0;
        // Held back rather than returned at once, so that the state is also set when the service
        // cannot be reached.
        const HRESULT result = Ask(&Service::GetState, type, &serviceState);
        *state = StateOf(serviceState);
        return result;
    }

private:
    // The trailing arguments are copied, so results come back only through pointers among them.
    HRESULT Ask(auto method, KVDSThumbnailType type, auto... arguments) const {
        ComPtr<Service> service;
        RETURN_IF_FAILED(service_->CopyTo(&service));
        return (service.Get()->*method)(uri_.Get(), 0, type, arguments...);
    }

    HRESULT Refresh(KVDSThumbnailType type) const {
        long state = 0;
        return Ask(&Service::Refresh, type, &state);
    }

    // Held for the whole of a public call, so no other call on this accessor comes between a
    // refresh and the request that follows it.
    CCritSec lock_;
    const SharedThumbnailService service_;
    const Bstr uri_;
};

}  // namespace

HRESULT CreateThumbnailFromLowLevel(IKVDSLowLevelGetThumbnail* source, IUnknown** accessor) {
    return CreateObject<CThumbnailFromLowLevel>(accessor, source);
}

HRESULT CreateThumbnailFromExtractor(SharedThumbnailService service, BSTR uri, IUnknown** accessor) {
    RETURN_IF_FAILED(ClearOut(accessor));
    return service->IsEmpty() ? E_POINTER : CreateObject<CThumbnailFromExtractor>(accessor, std::move(service), uri);
}

}  // namespace kvds
