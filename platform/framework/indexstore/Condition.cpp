/*
 * Turns a tree of tests into an SQL filter. Combine builds the trees and bounds their size.
 * AppendCondition writes the exact filter and, where it can, puts a cover in front: index lookups
 * that together find every match and perhaps more, chosen by counting matches in the database.
 */
#include "framework/indexstore/Condition.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/com/ComException.h"

namespace kvds::framework {
namespace {

using enum Condition::Test;

// SQLite joins at most 500 selections, and its parser has a stack of 100 entries.
constexpr std::size_t MaxTests = 480;
constexpr std::size_t MaxDepth = 16;

bool IsCombination(const Condition& condition) {
    return condition.test == All || condition.test == Any;
}

std::size_t CountTests(const Condition& condition) {
    // A node without operands counts as one test, even an empty All.
    std::size_t count = condition.operands.empty();
    for (const Condition& operand : condition.operands) count += CountTests(operand);
    return count;
}

// A lone test has depth 0; All of a test and an Any of two tests has depth 2.
std::size_t DepthOf(const Condition& condition) {
    std::size_t depth = 0;
    for (const Condition& operand : condition.operands) depth = std::max(depth, DepthOf(operand) + 1);
    return depth;
}

/// Selects the objects that have the key, with the test's value if it names one.
void AppendSelection(SqlText& sql, const Condition& test) {
    sql.Append("SELECT object FROM properties WHERE key = ");
    sql.Append(KeyIdSql, test.key);
    if (test.test == Equals) sql.Append(" AND value = ?", test.value);
    if (test.test == Contains) sql.Append(" AND contains(value, ?)", test.value);
}

void AppendFilter(SqlText& sql, const Condition& condition, std::string_view idColumn) {
    if (IsCombination(condition)) {
        // The neutral first term lets all operands be appended alike, and makes an empty All true
        // and an empty Any false.
        sql.Append(condition.test == All ? "(TRUE" : "(FALSE");
        for (const Condition& operand : condition.operands) {
            sql.Append(condition.test == All ? " AND " : " OR ");
            AppendFilter(sql, operand, idColumn);
        }
    } else {
        sql.Append(condition.test == Lacks ? "NOT EXISTS (" : "EXISTS (");
        AppendSelection(sql, condition);
        // Goes on with the selection's WHERE clause, so AppendSelection must leave that open.
        sql.Append(" AND object = ");
        sql.Append(idColumn);
    }
    sql.Append(")");
}

/// Tests that an index answers, and whose matches together include all those of a condition.
struct Cover {
    // These point into the condition, which must outlive the cover.
    std::vector<const Condition*> tests;
    std::int64_t matches = 0;
};

std::int64_t CountMatches(SqlDatabase& database, const Condition& test, std::int64_t limit) {
    SqlText sql;
    sql.Append("SELECT count(*) FROM (");
    AppendSelection(sql, test);
    sql.Append(" LIMIT ?)", limit);
    return database.QueryInteger(sql);
}

/// Counts no test's matches beyond the limit.
std::optional<Cover> FindCover(SqlDatabase& database, const Condition& condition, std::int64_t limit) {
    if (condition.test == Equals || condition.test == Has) {
        return Cover{{&condition}, CountMatches(database, condition, limit)};
    }
    std::optional<Cover> cover;
    // Contains and Lacks have no operands, so they leave the loop without a cover.
    for (const Condition& operand : condition.operands) {
        const std::optional<Cover> part = FindCover(database, operand, limit);
        // For All, the matches of any one operand suffice, so the smallest part wins. For Any,
        // every operand needs a part and they add up: 5 and 7 make 12.
        if (condition.test == All) {
            if (part && (!cover || part->matches < cover->matches)) cover = part;
        } else {
            if (!part) return std::nullopt;
            if (!cover) cover.emplace();
            cover->tests.insert(cover->tests.end(), part->tests.begin(), part->tests.end());
            cover->matches += part->matches;
        }
    }
    return cover;
}

/// Raises the limit until some cover stays below it, so that no count goes much further than the smallest.
std::optional<Cover> FindSmallestCover(SqlDatabase& database, const Condition& condition) {
    for (std::int64_t limit = 128;; limit *= 8) {
        std::optional<Cover> cover = FindCover(database, condition, limit);
        // A count that reaches the limit may have been cut short. With 1000 matches the first pass
        // yields 128 and goes on; the second, with a limit of 1024, yields 1000 and ends.
        if (!cover || cover->matches < limit) return cover;
    }
}

}  // namespace

Condition Combine(Condition::Test test, const Condition& first, const Condition& second) {
    Condition combined{test};
    for (const Condition* part : {&first, &second}) {
        // Operands of the same kind are merged, so a long chain of Any stays flat instead of using
        // up the depth.
        const auto operands = part->test == test ? std::span(part->operands) : std::span(part, 1);
        combined.operands.insert(combined.operands.end(), operands.begin(), operands.end());
    }
    if (CountTests(combined) > MaxTests || DepthOf(combined) > MaxDepth) ThrowIfFailed(E_INVALIDARG);
    return combined;
}

void AppendCondition(SqlText& sql, SqlDatabase& database, const Condition& condition, std::string_view idColumn) {
    if (const std::optional<Cover> cover = FindSmallestCover(database, condition)) {
        sql.Append(idColumn);
        std::string_view separator = " IN (";
        for (const Condition* test : cover->tests) {
            // Only the first selection gets the IN. Duplicates from UNION ALL do no harm inside
            // it.
            sql.Append(std::exchange(separator, " UNION ALL "));
            AppendSelection(sql, *test);
        }
        sql.Append(") AND ");
    }
    AppendFilter(sql, condition, idColumn);
}

}  // namespace kvds::framework
