/*
 * Works in two passes: the first walks the tree depth first and gathers metadata in entries_, and
 * the second stores the entries and flushes the index. Walk lists a directory and Visit handles
 * one child, calling Walk again for a container. A failure in either ends the whole walk, and
 * nothing is stored then. Collect, in contrast, drops the one object that gives no metadata. The
 * two passes are timed apart.
 */
#include "devtest/MetaDataScan.h"

#include <KVCommonFramework.h>

#include <cstdio>
#include <vector>

#include "foundation/ChildAccessor.h"
#include "foundation/indexing/IndexStoreClient.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

// With 120 objects, Save prints its count at 50 and at 100.
constexpr int ProgressStep = 50;

/// Prints at once, so that a developer sees where a long scan stands.
template <class... Arguments>
void Print(const char* format, Arguments... arguments) {
    std::printf(format, arguments...);
    std::fflush(stdout);
}

std::string InAnsi(const Bstr& text) {
    return ToNarrow(text.View(), CP_THREAD_ACP);
}

/// The unsigned difference bridges a wrap of the tick count.
int SecondsBetween(DWORD start, DWORD end) {
    // A start of 0xFFFFFF00 and an end of 0x000003E8 differ by 1256 ms, which gives 1. Parts of a
    // second are dropped.
    return static_cast<int>((end - start) / 1000);
}

HRESULT ReadChildIds(IKVDSDirectory* directory, std::vector<Bstr>& ids) {
    ComPtr<IKVCFStringEnumerator> children;
    RETURN_IF_FAILED(directory->GetChildEnumerator(0, &children));
    for (VARIANT_BOOL more = VARIANT_FALSE; SUCCEEDED(children->MoveNext(&more)) && more;) {
        // Writes straight into the new last element. If the call fails, that element stays behind
        // empty, but the caller gives up the list with the error.
        RETURN_IF_FAILED(children->GetCurrent(ids.emplace_back().Put()));
    }
    return S_OK;
}

class MetaDataScan {
public:
    HRESULT Run(BSTR rootUri) {
        ComPtr<IKVDSDirectory> root;
        RETURN_IF_FAILED(SetUp(rootUri, root));

        const DWORD start = GetTickCount();
        // Walk collects only the children of the directory it is given, so the root has to be
        // added here.
        Collect(root.Get(), Bstr(L"").Get(), ObjectKindContainer);
        HRESULT result = Walk(root.Get());
        const DWORD scanned = GetTickCount();
        // Save is skipped after a failed walk, though the times are still printed.
        if (SUCCEEDED(result)) result = Save();

        // The total is the sum of two figures already cut to whole seconds, so it agrees with the
        // lines above it: 1900 ms and 1900 ms print as 1, 1 and 2.
        const int scanning = SecondsBetween(start, scanned);
        const int inserting = SecondsBetween(scanned, GetTickCount());
        Print("\n\nTimes:\nScanning:  %d sec\nInserting: %d sec\nTotal:     %d sec\n", scanning, inserting,
              scanning + inserting);
        return result;
    }

private:
    // Holds a reference to the metadata until the scan object goes, so memory use grows with the
    // number of objects in the tree.
    struct Entry {
        ComPtr<IKVCFMetaData> metaData;
        KVCFObjectKind kind;
    };

    HRESULT SetUp(BSTR rootUri, ComPtr<IKVDSDirectory>& root) {
        ComPtr<IUnknown> client;
        RETURN_IF_FAILED(CreateIndexStoreClient(client.GetAddressOf()));
        RETURN_IF_FAILED(CreateInstance(CLSID_KVDSMetaDataFactoryRegistry, IID_PPV_ARGS(&registry_)));
        RETURN_IF_FAILED(CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory_)));
        Variant accessor;
        RETURN_IF_FAILED(factory_->GetAccessor(rootUri, Accessor::Directory, accessor.Put()));
        RETURN_IF_FAILED(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&root)));
        return client.As(&store_);
    }

    // Reads all the IDs before it visits the first, so the enumerator is already released when the
    // walk goes deeper. The recursion is as deep as the tree.
    HRESULT Walk(IKVDSDirectory* directory) {
        std::vector<Bstr> ids;
        RETURN_IF_FAILED(ReadChildIds(directory, ids));
        for (const Bstr& id : ids) RETURN_IF_FAILED(Visit(directory, id));
        return S_OK;
    }

    HRESULT Visit(IKVDSDirectory* parent, const Bstr& id) {
        ComPtr<IKVDSDirEntryBasicInfo> info;
        RETURN_IF_FAILED(GetChildAccessor(parent, id.Get(), Accessor::BasicInfo, IID_PPV_ARGS(&info)));
        long attributes = 0;
        RETURN_IF_FAILED(info->GetAttributes(&attributes));
        if (!(attributes & EntryContainer)) {
            Print("    %s\n", InAnsi(id).c_str());
            Collect(parent, id.Get(), ObjectKindItem);
            return S_OK;
        }

        ComPtr<IKVDSDirectory> directory;
        // Obtained before the container is printed or collected, so one that cannot be opened
        // leaves no entry and ends the walk.
        RETURN_IF_FAILED(GetChildAccessor(parent, id.Get(), Accessor::Directory, IID_PPV_ARGS(&directory)));
        Print("%s\\\n", InAnsi(id).c_str());
        // Comes before the descent, so a container stands ahead of its content in entries_ and is
        // stored first.
        Collect(parent, id.Get(), ObjectKindContainer);
        return Walk(directory.Get());
    }

    /// An object without metadata is left out, and the walk goes on.
    void Collect(IKVDSDirectory* directory, BSTR id, KVCFObjectKind kind) {
        ComPtr<IKVDSGetObjectMetaData> accessor;
        ComPtr<IKVCFMetaData> metaData;
        ComPtr<IKVCFPropertyContainer> properties;
        // A call can succeed and still give no metadata, hence the test for null. The properties
        // are fetched only to see that they can be had; the entry keeps just the metadata.
        if (SUCCEEDED(GetChildAccessor(directory, id, Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor))) &&
            SUCCEEDED(accessor->GetObjectMetaData(ExtractIfNotStored, &metaData)) && metaData &&
            SUCCEEDED(metaData->GetProperties(&properties))) {
            entries_.push_back({metaData, kind});
        }
    }

    HRESULT Save() {
        Print("\nSaving meta data for %d objects.\n", static_cast<int>(entries_.size()));
        int count = 0;
        for (const Entry& entry : entries_) {
            if (++count % ProgressStep == 0) Print("%9d ", count);
            RETURN_IF_FAILED(store_->StoreMetaData(entry.metaData.Get(), entry.kind, nullptr));
        }
        Print("%s", "\n\nFlushing... ");
        RETURN_IF_FAILED(store_->Flush());
        Print("%s", "done\n");
        return S_OK;
    }

    ComPtr<IKVCFIndexStore> store_;
    ComPtr<IKVDSMetaDataFactoryRegistry> registry_;
    ComPtr<IKVDSUriAccessFactory> factory_;
    std::vector<Entry> entries_;
};

}  // namespace

HRESULT ScanIntoIndex(BSTR rootUri) {
    // The scan object is a temporary, so its entries and interfaces are released before the
    // message is printed.
    const HRESULT result = MetaDataScan().Run(rootUri);
    if (FAILED(result)) Print("%s", "Scanning not successful\n");
    return result;
}

}  // namespace kvds
