/*
 * Gives directory tests short ways to read a directory and to watch it. Helpers such as NameOf and
 * AttributesOf address a child by its id and turn failed calls into exceptions, so tests can
 * compare plain values. Watcher subscribes on construction and hands out what arrives in its
 * queue, while DirectoryTest supplies the factory and checks at the end that the DLL could be
 * unloaded.
 */
#pragma once

#include "indexstore/IndexFixture.h"
#include "support/Access.h"

namespace kvds::test {

using Directory = ComPtr<IKVDSDirectory>;
using Item = ComPtr<IKVDSVirtualDirectoryItem>;

inline Texts ChildIdsOf(const Directory& directory) {
    return IdsOf(EnumeratorOf(directory));
}

inline std::wstring NameOf(const Directory& directory, const std::wstring& childId) {
    Bstr name;
    ThrowIfFailed(directory->GetChildDisplayName(Bstr(childId).Get(), 0, name.Put()));
    return name.ToString();
}

inline Texts NamesOf(const Directory& directory) {
    Texts names = ChildIdsOf(directory);
    // Replaces each id by its name in place, so the names keep the order of the ids.
    for (std::wstring& name : names) name = NameOf(directory, name);
    return names;
}

inline Directory Open(const Directory& directory, const std::wstring& childId) {
    return AccessorOf<IKVDSDirectory>(directory, childId, Accessor::Directory);
}

/// NULL when the child has none.
inline ComPtr<IKVCFMetaData> MetaDataOf(const Directory& directory, const std::wstring& childId) {
    ComPtr<IKVCFMetaData> metaData;
    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(directory, childId, Accessor::GetObjectMetaData);
    ThrowIfFailed(accessor->GetObjectMetaData(0, &metaData));
    return metaData;
}

inline long AttributesOf(const Directory& directory, const std::wstring& childId) {
    long attributes = 0;
    const auto info = AccessorOf<IKVDSDirEntryBasicInfo>(directory, childId, Accessor::BasicInfo);
    ThrowIfFailed(info->GetAttributes(&attributes));
    return attributes;
}

class EventContext final : public ComObject<IKVCFEventContext> {};

/// A subscription to a directory, which it does not keep alive.
struct Watcher {
    explicit Watcher(const Directory& directory, IKVCFEventContext* context = nullptr,
                     const ComPtr<IKVCFEventQueue>& target = Create<IKVCFEventQueue>(CLSID_KVCFEventQueue))
        : queue(target) {
        // An empty id asks for the accessor of the directory itself.
        const auto events = AccessorOf<IKVDSSubscribeEvents>(directory, L"", Accessor::SubscribeEvents);
        ThrowIfFailed(events->Subscribe(queue.Get(), context, SubscribeDirectory, &subscription));
    }

    /// NULL when none comes.
    ComPtr<IKVCFEvent> Await(long milliseconds = 60'000) const {
        ComPtr<IKVCFEvent> event;
        ThrowIfFailed(queue->WaitForEvent(milliseconds, &event));
        return event;
    }

    /// Takes the events that have arrived.
    int Count() const {
        // Waits 0 milliseconds for each event, so it counts what is there now; a second call
        // counts only events that came since.
        int count = 0;
        while (Await(0)) ++count;
        return count;
    }

    const ComPtr<IKVCFEventQueue> queue;
    ComPtr<IKVCFEventSubscription> subscription;
};

/// A test with an empty index store and the virtual directory factory. It must leave no object of the DLL behind.
class DirectoryTest : public IndexTest {
protected:
    void TearDown() override {
        // The factory is an object of the DLL, so it has to go before the check. A test's own
        // objects must be gone by then too, which locals are.
        factory.Reset();
        EXPECT_TRUE(Eventually([] { return CanUnloadNow() == S_OK; }));
    }

    Item ItemFor(const std::wstring& uri) const {
        Item item;
        ThrowIfFailed(factory->CreateItemFromUri(Bstr(uri).Get(), &item));
        return item;
    }

    ComPtr<IKVDSVirtualDirectoryFactory2> factory =
        Create<IKVDSVirtualDirectoryFactory2>(CLSID_KVDSVirtualDirectoryFactory);
};

}  // namespace kvds::test
