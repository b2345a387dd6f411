/*
 * Turns changes in a folder into events on a subscriber's queue. Subscribe gathers the queue, the
 * context and the current factory in a Subscriber and hands it to a CFolderSubscription. Its
 * FolderWatch calls Notify from a thread of its own, which builds an event, lets the factory
 * convert it if there is one, and posts it.
 */
#include "framework/events/FileSystemEvents.h"

#include "foundation/com/EventTypes.h"
#include "framework/events/FolderWatch.h"

namespace kvds::framework {
namespace {

/// S_OK and NULL for a holder that is missing or empty.
template <class Interface>
HRESULT CopyIfHeld(const CAgileGITPtr<Interface>* holder, Interface** out) {
    return holder && !holder->IsEmpty() ? holder->CopyTo(out) : ClearOut(out);
}

using ContextHolder = std::shared_ptr<CAgileGITPtr<IKVCFEventContext>>;

/// The service's own event, which subscribers get when there is no factory.
class CFolderEvent final : public ComObject<IKVCFEvent, IKVCFFreeThreaded> {
public:
    explicit CFolderEvent(ContextHolder context) : context_(std::move(context)) {}

    STDMETHODIMP GetContext(IKVCFEventContext** context) override { return CopyIfHeld(context_.get(), context); }

private:
    // Shared with the Subscriber, so an event still in a queue keeps its context after the
    // subscription has ended.
    const ContextHolder context_;
};

/// Where the events of one subscription go, and in what form.
struct Subscriber {
    CAgileGITPtr<IKVCFEventQueue> queue;
    const ContextHolder context = std::make_shared<ContextHolder::element_type>();
    std::shared_ptr<const CAgileGITPtr<IKVCFEventFactory>> factory;

    HRESULT CreateEvent(IKVCFEvent** event) const {
        ComPtr<IKVCFEvent> own;
        RETURN_IF_FAILED(CreateObject<CFolderEvent>(own.GetAddressOf(), context));
        if (!factory) return SetOut(event, own);

        ComPtr<IKVCFEventFactory> converter;
        ComPtr<IUnknown> converted;
        RETURN_IF_FAILED(factory->CopyTo(&converter));
        RETURN_IF_FAILED(converter->CreateEvent(own.Get(), &converted));
        // The factory answers with IUnknown, so the event interface has to be asked for. Success
        // without an object becomes E_POINTER.
        return converted ? converted->QueryInterface(IID_PPV_ARGS(event)) : E_POINTER;
    }

    HRESULT Notify() const {
        ComPtr<IKVCFEvent> event;
        ComPtr<IKVCFEventQueue> target;
        RETURN_IF_FAILED(CreateEvent(&event));
        RETURN_IF_FAILED(queue.CopyTo(&target));
        return target->PostEvent(event.Get());
    }
};

class CFolderSubscription final : public ComObject<IKVCFEventSubscription, IKVCFFreeThreaded> {
public:
    // The watch's thread keeps the FolderWatch alive by itself, so releasing the subscription must
    // stop it explicitly.
    ~CFolderSubscription() override { Unsubscribe(); }

    HRESULT Initialize(BSTR path, bool subfolders, const std::shared_ptr<const Subscriber>& subscriber) {
        subscriber_ = subscriber;
        // The lambda captures the subscriber but not this object. A reference to the subscription
        // would keep it from ever being released while the watch runs.
        return watch_->Start(path, subfolders, [subscriber] { subscriber->Notify(); });
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        // Once the watch has ended the lock yields nothing, and the caller gets S_OK with NULL.
        const auto subscriber = subscriber_.lock();
        return CopyIfHeld(subscriber ? subscriber->context.get() : nullptr, context);
    }

    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override {
        const auto subscriber = subscriber_.lock();
        return CopyIfHeld(subscriber ? &subscriber->queue : nullptr, queue);
    }

    STDMETHODIMP Unsubscribe() override {
        watch_->Stop();
        return S_OK;
    }

private:
    const std::shared_ptr<FolderWatch> watch_ = std::make_shared<FolderWatch>();
    /// The watch owns it, so that the queue and the context are let go when the watch ends.
    std::weak_ptr<const Subscriber> subscriber_;
};

}  // namespace

STDMETHODIMP CFileSystemEvents::RegisterEventFactory(REFGUID eventType, IKVCFEventFactory* factory) try {
    if (eventType != EventType::DirEntry) return E_INVALIDARG;
    const auto holder = std::make_shared<CAgileGITPtr<IKVCFEventFactory>>();
    RETURN_IF_FAILED(holder->Attach(factory));
    const CCritSecLock guard(&lock_);
    // The holder is replaced, not changed, because earlier subscribers still share the old one.
    factory_ = holder;
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CFileSystemEvents::Subscribe(BSTR path, VARIANT_BOOL subfolders, IKVCFEventQueue* queue,
                                          IKVCFEventContext* context, IKVCFEventSubscription** subscription) try {
    RETURN_IF_FAILED(ClearOut(subscription));
    if (IsEmpty(path) || !queue) return E_INVALIDARG;
    const auto subscriber = std::make_shared<Subscriber>();
    RETURN_IF_FAILED(subscriber->queue.Attach(queue));
    if (context) RETURN_IF_FAILED(subscriber->context->Attach(context));
    {
        const CCritSecLock guard(&lock_);
        subscriber->factory = factory_;
    }
    // Runs outside the lock, since starting the watch waits for the new thread's first request.
    return CreateObject<CFolderSubscription>(subscription, path, subfolders != VARIANT_FALSE, subscriber);
}
CATCH_RETURN()

}  // namespace kvds::framework
