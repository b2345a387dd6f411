/*
 * Checks that listing a folder of ten times the files takes at most fifteen times as long, where a
 * strictly proportional cost would give 10; a wrong number of children stops the run.
 */
#include "Bench.h"
#include "foundation/AccessorNames.h"

namespace kvds::bench {

void MeasureListing(const Setting& setting) {
    const auto factory = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
    const auto listing = [&](std::size_t size) {
        // Copies size, which is gone once listing has returned.
        return [&, size] {
            const std::wstring path = setting.folder + L"\\folder-of-" + std::to_wstring(size);
            Require(ChildIdsOf(Open<IKVDSDirectory>(factory.Get(), path, Accessor::Directory).Get()).size() == size);
        };
    };
    const auto seconds = BestSeconds(3, {listing(100'000), listing(10'000)});
    Report("listing a folder of 100,000 files / of 10,000", seconds[0] / seconds[1], AtMost(15));
}

}  // namespace kvds::bench
