#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/com/Com.h"
#include "foundation/com/ComException.h"

// What the benchmarks share. They are clients of the registered DLL, and throw when a call fails.
namespace kvds::bench {

struct Setting {
    /// Where bench/run has put the files; a benchmark may make more there.
    std::wstring folder;
    /// What one mediainfo process took for the music files.
    double mediaInfoSeconds = 0;
};

void MeasureExtraction(const Setting& setting);
void MeasureGrowth(const Setting& setting);
void MeasureIndexStore(const Setting& setting);
void MeasureListing(const Setting& setting);
void MeasurePlaylists(const Setting& setting);

/// The time of each piece of work: the shortest of several rounds, in which they take turns.
std::vector<double> BestSeconds(int rounds, const std::vector<std::function<void()>>& works);

struct Goal {
    const char* wording;
    double limit;
    bool (*holds)(double figure, double limit);
};

constexpr Goal AtMost(double limit) {
    return {"at most", limit, [](double figure, double most) { return figure <= most; }};
}

constexpr Goal AtLeast(double limit) {
    return {"at least", limit, [](double figure, double least) { return figure >= least; }};
}

constexpr Goal Below(double limit) {
    return {"below", limit, [](double figure, double bound) { return figure < bound; }};
}

/// Prints one row of the table.
void Report(const char* what, double figure, Goal goal);
void Report(const char* what, double figure);
bool AllGoalsHold();

template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid) {
    ComPtr<Interface> object;
    ThrowIfFailed(CreateInstance(clsid, IID_PPV_ARGS(&object)));
    return object;
}

template <class Interface>
ComPtr<Interface> Open(IKVDSUriAccessFactory* factory, const std::wstring& uri, BSTR accessorName) {
    Variant accessor;
    ThrowIfFailed(factory->GetAccessor(Bstr(uri).Get(), accessorName, accessor.Put()));
    ComPtr<Interface> answer;
    ThrowIfFailed(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&answer)));
    return answer;
}

template <class Interface>
ComPtr<Interface> Open(IKVDSDirectory* directory, const Bstr& childId, BSTR accessorName) {
    Variant accessor;
    ThrowIfFailed(directory->GetAccessor(childId.Get(), accessorName, accessor.Put()));
    ComPtr<Interface> answer;
    ThrowIfFailed(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&answer)));
    return answer;
}

std::vector<Bstr> ChildIdsOf(IKVDSDirectory* directory);

/// Stops the run when the work was not really done.
inline void Require(bool condition) {
    ThrowIfFailed(condition ? S_OK : E_UNEXPECTED);
}

}  // namespace kvds::bench
