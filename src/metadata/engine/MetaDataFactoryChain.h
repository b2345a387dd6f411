#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// The engine: runs all its factories over one object, by ascending priority. Its owner serialises the calls.
///
/// A run gives S_OK when any factory succeeded and S_FALSE when none did; a factory's failure never ends it.
class CMetaDataFactoryChain {
public:
    static constexpr double DefaultPriority = 0.5;

    /// Starts with the built-in readers.
    CMetaDataFactoryChain();

    HRESULT Register(std::shared_ptr<CMetaDataFactory> factory);
    HRESULT Unregister(const CMetaDataFactory* factory);
    HRESULT GetPriority(const CMetaDataFactory* factory, double* priority);
    HRESULT SetPriority(const CMetaDataFactory* factory, double priority);

    std::size_t GetCount() const { return entries_.size(); }
    /// In the order of the last run, followed by those registered since.
    CMetaDataFactory* GetAt(std::size_t index) const { return entries_.at(index).factory.get(); }

    /// The requested keys with all that the factories need to produce them; nothing when all keys are requested.
    std::optional<CMetaDataKeySet> GetRequiredKeys(const CMetaDataKeys* requested) const;

    /// Each factory starts at the stream's present position; E_FAIL when that cannot be read or restored between them.
    /// The stream is then moved back there where it lets itself be.
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target);
    /// A factory that cannot work on the entry itself gets a stream of it.
    HRESULT ExtractFromDirectory(const CMetaDataKeys* requested, IKVDSDirectory* directory, BSTR entry,
                                 CMediaMetaData& target);
    /// The exception: a writer's failure ends the run and is its result, lest a file pass for tagged that is not.
    HRESULT WriteToStream(IStream* stream, CMediaMetaData& source);
    HRESULT WriteToUri(BSTR uri, CMediaMetaData& source);

private:
    struct Entry {
        std::shared_ptr<CMetaDataFactory> factory;
        double priority;
    };

    std::vector<Entry>::iterator Find(const CMetaDataFactory* factory);

    /// With a stream, restores its position after each factory.
    template <class Step>
    HRESULT Run(IStream* stream, Step step);

    std::vector<Entry> entries_;
    bool isSorted_ = false;
};

}  // namespace kvds
