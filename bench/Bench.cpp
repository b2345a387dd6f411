/*
 * Times work, prints the figures as table rows and remembers whether a goal was missed. A
 * benchmark passes its work to BestSeconds, turns the seconds into figures and hands those to
 * Report, whose verdicts gather in one flag that AllGoalsHold reads at the end.
 */
#include "Bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kvds::bench {
namespace {

bool allGoalsHold = true;

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

std::vector<double> BestSeconds(int rounds, const std::vector<std::function<void()>>& works) {
    // Starts at infinity, so that the first round's time replaces it.
    std::vector<double> best(works.size(), HUGE_VAL);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            const double start = Now();
            works[i]();
            best[i] = std::min(best[i], Now() - start);
        }
    }
    return best;
}

void Report(const char* what, double figure, Goal goal) {
    const bool holds = goal.holds(figure, goal.limit);
    // One miss keeps the flag false for the rest of the run.
    allGoalsHold &= holds;
    std::printf("%-62s %8.2f   %s %g%s\n", what, figure, goal.wording, goal.limit, holds ? "" : "   MISSED");
    std::fflush(stdout);
}

void Report(const char* what, double figure) {
    std::printf("%-62s %8.2f\n", what, figure);
    std::fflush(stdout);
}

bool AllGoalsHold() {
    return allGoalsHold;
}

std::vector<Bstr> ChildIdsOf(IKVDSDirectory* directory) {
    ComPtr<IKVCFStringEnumerator> children;
    ThrowIfFailed(directory->GetChildEnumerator(0, &children));
    std::vector<Bstr> ids;
    // MoveNext comes before each GetCurrent, the first one too.
    for (VARIANT_BOOL more = VARIANT_FALSE; SUCCEEDED(children->MoveNext(&more)) && more;) {
        ThrowIfFailed(children->GetCurrent(ids.emplace_back().Put()));
    }
    return ids;
}

}  // namespace kvds::bench
