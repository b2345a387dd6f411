#include "metadata/engine/MetaDataFactoryChain.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/AccessorNames.h"
#include "foundation/Errors.h"
#include "foundation/com/Variant.h"
#include "foundation/streams/StreamWrapper.h"
#include "metadata/engine/BuiltInReaders.h"
#include "metadata/engine/ReaderStream.h"

namespace kvds {
namespace {

/// One reader's exception must not cost the object what the other readers know.
HRESULT Contain(auto& step, CMetaDataFactory& factory) try { return step(factory); }
CATCH_RETURN()

/// Moves the stream to where its view stands, unless it stands there already. The move is a courtesy to the caller:
/// the readers are done, and a stream that fails here, as one that failed them may, costs nothing of what they found.
void MoveToView(IStream* stream, IStream* view) {
    ULARGE_INTEGER wanted{};
    ULARGE_INTEGER position{};
    if (FAILED(view->Seek({}, STREAM_SEEK_CUR, &wanted)) || FAILED(stream->Seek({}, STREAM_SEEK_CUR, &position)) ||
        position.QuadPart == wanted.QuadPart) {
        return;
    }
    stream->Seek(ToLargeInteger(static_cast<std::int64_t>(wanted.QuadPart)), STREAM_SEEK_SET, nullptr);
}

}  // namespace

CMetaDataFactoryChain::CMetaDataFactoryChain() {
    for (const BuiltInReader& reader : GetBuiltInReaders()) entries_.push_back({reader.create(), reader.priority});
}

HRESULT CMetaDataFactoryChain::Register(std::shared_ptr<CMetaDataFactory> factory) {
    if (!factory) return E_POINTER;
    if (Find(factory.get()) != entries_.end()) return KV_E_ALREADY_EXISTS;
    entries_.push_back({std::move(factory), DefaultPriority});
    isSorted_ = false;
    return S_OK;
}

HRESULT CMetaDataFactoryChain::Unregister(const CMetaDataFactory* factory) {
    if (!factory) return E_POINTER;
    const auto entry = Find(factory);
    if (entry == entries_.end()) return KV_E_NOT_FOUND;
    entries_.erase(entry);
    return S_OK;
}

HRESULT CMetaDataFactoryChain::GetPriority(const CMetaDataFactory* factory, double* priority) {
    if (!factory) return E_POINTER;
    RETURN_IF_FAILED(ClearOut(priority));
    const auto entry = Find(factory);
    return entry != entries_.end() ? SetOut(priority, entry->priority) : KV_E_NOT_FOUND;
}

HRESULT CMetaDataFactoryChain::SetPriority(const CMetaDataFactory* factory, double priority) {
    if (!factory) return E_POINTER;
    const auto entry = Find(factory);
    if (entry == entries_.end()) return KV_E_NOT_FOUND;
    if (std::isnan(priority)) return E_INVALIDARG;  // It would leave the built-in readers in no order at all.
    if (std::exchange(entry->priority, priority) != priority) isSorted_ = false;
    return S_OK;
}

std::optional<CMetaDataKeySet> CMetaDataFactoryChain::GetRequiredKeys(const CMetaDataKeys* requested) const {
    if (!requested) return std::nullopt;
    CMetaDataKeySet keys(*requested);
    for (std::size_t known = SIZE_MAX; std::exchange(known, keys.GetCount()) != keys.GetCount();) {
        for (const Entry& entry : entries_) entry.factory->GetRequiredKeys(&keys, keys);
    }
    return keys;
}

template <class Step>
HRESULT CMetaDataFactoryChain::Run(IStream* stream, Step step) {
    if (!std::exchange(isSorted_, true)) std::ranges::stable_sort(entries_, {}, &Entry::priority);

    CStreamWrapper content(stream);
    std::uint64_t start = 0;
    if (stream && !content.Tell(start)) return E_FAIL;

    bool anySucceeded = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        anySucceeded |= SUCCEEDED(Contain(step, *entries_[i].factory));
        if (stream && !content.SeekTo(start)) return E_FAIL;
    }
    return anySucceeded ? S_OK : S_FALSE;
}

HRESULT CMetaDataFactoryChain::ExtractFromStream(const CMetaDataKeys* requested, IStream* stream,
                                                 CMediaMetaData& target) {
    const auto keys = GetRequiredKeys(requested);
    // A stream that fails may ask its source again at every read; to the readers the failure is where the data end.
    ComPtr<IStream> content;
    if (stream && FAILED(CreateReaderStream(stream, &content))) return E_FAIL;
    const HRESULT result = Run(content.Get(), [&](CMetaDataFactory& factory) {
        return factory.ExtractFromStream(keys ? &*keys : nullptr, content.Get(), target);
    });
    // Where the view gave what an earlier reader had read, the stream itself stands elsewhere.
    if (SUCCEEDED(result) && stream) MoveToView(stream, content.Get());
    return result;
}

HRESULT CMetaDataFactoryChain::ExtractFromDirectory(const CMetaDataKeys* requested, IKVDSDirectory* directory,
                                                    BSTR entry, CMediaMetaData& target) {
    const auto keys = GetRequiredKeys(requested);
    const CMetaDataKeys* const wanted = keys ? &*keys : nullptr;
    return Run(nullptr, [&](CMetaDataFactory& factory) {
        const HRESULT result = factory.ExtractFromDirectory(wanted, directory, entry, target);
        if (SUCCEEDED(result) || IsEmpty(entry)) return result;

        Variant accessor;
        RETURN_IF_FAILED(directory->GetAccessor(entry, Accessor::Stream, accessor.Put()));
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&stream)));
        return factory.ExtractFromStream(wanted, stream.Get(), target);
    });
}

HRESULT CMetaDataFactoryChain::WriteToStream(IStream* stream, CMediaMetaData& source) {
    const auto askWriters = [&](auto ask) {
        HRESULT latest = S_OK;
        const HRESULT result = Run(stream, [&](CMetaDataFactory& factory) {
            if (FAILED(latest) || !(factory.GetCapabilities() & CMetaDataFactory::WritesToStream)) return E_NOTIMPL;
            latest = Contain(ask, factory);
            return latest == S_FALSE ? E_NOTIMPL : latest;
        });
        return FAILED(latest) ? latest : result;
    };
    RETURN_IF_FAILED(askWriters([&](CMetaDataFactory& factory) { return factory.CheckWriteToStream(stream, source); }));

    // A write either completes or leaves the stream as it was, whichever writer fails.
    CStreamEditor editor{CStreamWrapper(stream)};
    const HRESULT result = askWriters([&](CMetaDataFactory& factory) { return factory.WriteToStream(editor, source); });
    if (FAILED(result)) editor.Revert();
    return result;
}

HRESULT CMetaDataFactoryChain::WriteToUri(BSTR uri, CMediaMetaData& source) {
    // Of the writers' failures only a value that does not convert to its key's type fails the write: the caller would
    // take it for written.
    HRESULT refused = S_OK;
    const HRESULT result = Run(nullptr, [&](CMetaDataFactory& factory) {
        const bool isWriter = factory.GetCapabilities() & CMetaDataFactory::WritesToUri;
        const HRESULT written = isWriter ? factory.WriteToUri(uri, source) : E_NOTIMPL;
        if (IsUnconvertible(written)) refused = written;
        return written;
    });
    return FAILED(refused) ? refused : result;
}

std::vector<CMetaDataFactoryChain::Entry>::iterator CMetaDataFactoryChain::Find(const CMetaDataFactory* factory) {
    return std::ranges::find(entries_, factory, [](const Entry& entry) { return entry.factory.get(); });
}

}  // namespace kvds
