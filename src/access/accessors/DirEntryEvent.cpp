/*
 * Carries a directory change from the framework's folder watcher to a subscriber's queue.
 * CreateEventRegistry makes the watcher and registers a factory with it, which turns a source
 * event into a directory entry event that keeps the source's context.
 */
#include "access/accessors/DirEntryEvent.h"

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/EventTypes.h"

namespace kvds {
namespace {

/// Free-threaded, since it waits in a queue and may outlive the apartment that posted it.
class CDirEntryEvent final : public ComObject<IKVDSDirEntryEvent, IKVCFEvent, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVCFEventContext* context, KVDSDirEntryEventType type) {
        type_ = type;
        // Having no context is a valid state, not an error. The holder then stays empty, and
        // GetContext answers NULL.
        return context ? context_.Attach(context) : S_OK;
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        return context_.IsEmpty() ? ClearOut(context) : context_.CopyTo(context);
    }

    STDMETHODIMP GetEventType(KVDSDirEntryEventType* type) override { return SetOut(type, type_); }

private:
    KVDSDirEntryEventType type_ = DirEntryChanged;
    CAgileGITPtr<IKVCFEventContext> context_;
};

class CDirEntryEventFactory final : public ComObject<IKVCFEventFactory, IKVCFFreeThreaded> {
public:
    STDMETHODIMP CreateEvent(IUnknown* source, IUnknown** event) override {
        // The result is ignored so that the source is checked first: a null source gives
        // E_INVALIDARG even when `event` is null as well.
        ClearOut(event);
        if (!source) return E_INVALIDARG;
        if (!event) return E_POINTER;
        ComPtr<IKVCFEventContext> context;
        // A source that is no IKVCFEvent, or that fails to give its context, still yields an
        // event, only without a context.
        if (const auto sourceEvent = TryQuery<IKVCFEvent>(source)) sourceEvent->GetContext(&context);
        return CreateDirEntryEvent(context.Get(), DirEntryChanged, event);
    }
};

}  // namespace

HRESULT CreateDirEntryEvent(IKVCFEventContext* context, KVDSDirEntryEventType type, IUnknown** event) {
    return CreateObject<CDirEntryEvent>(event, context, type);
}

HRESULT CreateDirEntryEventFactory(IKVCFEventFactory** factory) {
    return CreateObject<CDirEntryEventFactory>(factory);
}

HRESULT CreateEventRegistry(IKVCFFileSystemEvents** registry) {
    RETURN_IF_FAILED(ClearOut(registry));
    ComPtr<IKVCFFileSystemEvents> events;
    ComPtr<IKVCFEventFactory> factory;
    // Either failure ends here as E_FAIL, while `registry` has already been cleared and stays
    // NULL.
    if (FAILED(CreateInstance(CLSID_KVCFFileSystemEvents, IID_PPV_ARGS(&events))) ||
        FAILED(CreateDirEntryEventFactory(&factory))) {
        return E_FAIL;
    }
    // The factory is registered before the watcher is handed out, so the caller does not receive
    // one that has yet to be given its factory.
    events->RegisterEventFactory(EventType::DirEntry, factory.Get());
    return SetOut(registry, events);
}

}  // namespace kvds
