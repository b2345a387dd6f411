/*
 * Runs the benchmarks named on the command line, in the order of the table, and turns the outcome
 * into the exit code: 0 when the goals hold, 1 when one was missed, and 2 for wrong usage or a
 * failed benchmark.
 */
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <span>

#include "Bench.h"
#include "foundation/com/Thread.h"

namespace kvds::bench {
namespace {

struct Benchmark {
    std::wstring_view name;
    void (*measure)(const Setting&);
};

constexpr Benchmark Benchmarks[] = {
    {L"extraction", MeasureExtraction}, {L"growth", MeasureGrowth},       {L"index", MeasureIndexStore},
    {L"listing", MeasureListing},       {L"playlists", MeasurePlaylists},
};

/// Without names, runs them all.
int Run(const Setting& setting, std::span<wchar_t*> names) {
    // Declared first, so that it outlives the COM objects that the benchmarks create.
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    for (const auto& [name, measure] : Benchmarks) {
        if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
        try {
            measure(setting);
        } catch (...) {
            std::printf("%ls failed with 0x%08lX\n", name.data(), ResultFromCaughtException());
            // Ends the run at the first failure, whereas a missed goal lets the remaining
            // benchmarks go on.
            return 2;
        }
    }
    return AllGoalsHold() ? 0 : 1;
}

}  // namespace
}  // namespace kvds::bench

int wmain(int count, wchar_t** arguments) {
    if (count < 3) {
        std::puts("Usage: kvds_bench FOLDER MEDIAINFO_SECONDS [NAME...]");
        return 2;
    }
    return kvds::bench::Run({arguments[1], std::wcstod(arguments[2], nullptr)}, std::span(arguments, count).subspan(3));
}
