#pragma once

#include <KVCFBase.h>

#include <type_traits>
#include <utility>

#include "foundation/com/Module.h"
#include "foundation/com/Result.h"

namespace kvds {

/// In a ComObject's list: aggregates the free-threaded marshaler. Listing IKVCFFreeThreaded does so too.
struct FreeThreadedMarshaler {};

/// In a ComObject's list: the class may be the inner object of an aggregate.
struct Aggregatable {};

/// What all COM objects do alike, whatever their interfaces. Classes derive from ComObject, not from this.
class ComObjectCore : ModuleLock {
public:
    /// Makes a new object part of `outer` and returns its own unknown, which takes over the creator's reference.
    IUnknown* JoinAggregate(IUnknown* outer) {
        outer_ = outer;
        return &inner_;
    }

protected:
    ComObjectCore() = default;
    virtual ~ComObjectCore();

    HRESULT DelegatingQuery(REFIID iid, void** object) {
        return outer_ ? outer_->QueryInterface(iid, object) : OwnQuery(iid, object);
    }
    ULONG DelegatingAddRef() { return outer_ ? outer_->AddRef() : OwnAddRef(); }
    ULONG DelegatingRelease() { return outer_ ? outer_->Release() : OwnRelease(); }

    /// Asked for what the interface list lacks. An outer object passes the query to its inner one here.
    virtual HRESULT QueryOtherInterface(REFIID, void**) { return E_NOINTERFACE; }

    /// For a process-wide object that overrides Release; see ReleaseLastUnderLock.
    LONG* ReferenceCount() { return &references_; }

    /// Deletes the object, whose count has reached 0.
    void Destroy();

    /// Answers IMarshal. The marshaler is made when first asked for, since most objects never leave their apartment.
    HRESULT QueryMarshaler(IUnknown* identity, void** object);

private:
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(ComObjectCore& owner) : owner_(owner) {}

        STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override { return owner_.OwnAddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return owner_.OwnRelease(); }

    private:
        ComObjectCore& owner_;
    };

    virtual HRESULT QueryListedInterface(REFIID iid, void** object) = 0;

    HRESULT OwnQuery(REFIID iid, void** object);
    ULONG OwnAddRef() { return InterlockedIncrement(&references_); }
    ULONG OwnRelease();

    LONG references_ = 1;
    IUnknown* outer_ = nullptr;
    IUnknown* marshaler_ = nullptr;
    InnerUnknown inner_{*this};
};

namespace detail {

template <class Item>
struct Absent {};

/// The item, unless it is an option or another item of the list derives from it.
template <class Item, class... List>
using BaseFor = std::conditional_t<std::is_base_of_v<IUnknown, Item> && (std::is_base_of_v<Item, List> + ...) == 1,
                                   Item, Absent<Item>>;

}  // namespace detail

/// The base of every COM class: reference count, QueryInterface, module lock, marshaler and aggregation.
///
/// List each interface that the class answers, those that others in the list derive from included, and then the
/// options. The first one is the object's identity. Create objects with Make or CreateObject.
///
///     class CFileStream final : public ComObject<IStream, ISequentialStream, FreeThreadedMarshaler> {
template <class... List>
class ComObject : public detail::BaseFor<List, List...>..., public ComObjectCore {
    template <class Item>
    static constexpr bool Lists = (std::is_same_v<Item, List> || ...);

public:
    static constexpr bool IsAggregatable = Lists<Aggregatable>;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) final { return DelegatingQuery(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() final { return DelegatingAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return DelegatingRelease(); }

    /// One of the object's interfaces, without a new reference; unlike a cast it is never ambiguous.
    template <class Interface = IUnknown>
    Interface* AsInterface() {
        return FirstBase<Interface, detail::BaseFor<List, List...>...>();
    }

private:
    template <class Interface, class Base, class... Rest>
    Interface* FirstBase() {
        if constexpr (std::is_base_of_v<Interface, Base>) {
            return static_cast<Base*>(this);
        } else {
            return FirstBase<Interface, Rest...>();
        }
    }

    template <class Item>
    bool Answer(REFIID iid, void** object) {
        if constexpr (std::is_base_of_v<IUnknown, Item>) {
            if (iid != __uuidof(Item)) return false;
            *object = AsInterface<Item>();
            AddRef();
        }
        return std::is_base_of_v<IUnknown, Item>;
    }

    HRESULT QueryListedInterface(REFIID iid, void** object) final {
        if ((Answer<List>(iid, object) || ...) || Answer<IUnknown>(iid, object)) return S_OK;
        if constexpr (Lists<FreeThreadedMarshaler> || Lists<IKVCFFreeThreaded>) {
            if (iid == IID_IMarshal) return QueryMarshaler(AsInterface(), object);
        }
        return QueryOtherInterface(iid, object);
    }
};

/// A new object. Like every allocation it may throw, which the method's CATCH_RETURN turns into E_OUTOFMEMORY.
template <class Class, class... Arguments>
ComPtr<Class> Make(Arguments&&... arguments) {
    ComPtr<Class> object;
    *object.GetAddressOf() = new Class(std::forward<Arguments>(arguments)...);
    return object;
}

/// Hands out a new object as one of its interfaces, or as itself.
///
/// A class whose set-up can fail has a public `HRESULT Initialize(...)`, which then gets the arguments in place of
/// the constructor.
template <class Class, class Interface, class... Arguments>
HRESULT CreateObject(Interface** out, Arguments&&... arguments) try {
    RETURN_IF_FAILED(ClearOut(out));
    ComPtr<Class> object;
    if constexpr (requires { &Class::Initialize; }) {
        object = Make<Class>();
        RETURN_IF_FAILED(object->Initialize(std::forward<Arguments>(arguments)...));
    } else {
        object = Make<Class>(std::forward<Arguments>(arguments)...);
    }
    if constexpr (std::is_base_of_v<ComObjectCore, Interface>) {
        *out = object.Detach();
    } else {
        *out = object.Detach()->template AsInterface<Interface>();
    }
    return S_OK;
}
CATCH_RETURN()

/// Like CreateObject, for a part of `outer`; hands out the part's own unknown.
template <class Class, class... Arguments>
HRESULT CreateAggregatedObject(IUnknown* outer, IUnknown** inner, Arguments&&... arguments) {
    static_assert(Class::IsAggregatable);
    RETURN_IF_FAILED(ClearOut(inner));
    Class* object = nullptr;
    RETURN_IF_FAILED(CreateObject<Class>(&object, std::forward<Arguments>(arguments)...));
    *inner = object->JoinAggregate(outer);
    return S_OK;
}

}  // namespace kvds
