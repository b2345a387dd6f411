#pragma once

#include "framework/indexstore/Sql.h"

namespace kvds::framework {

/// Selects objects by the values of their main container. The default selects every object.
struct Condition {
    enum Test {
        All,       ///< Every operand holds.
        Any,       ///< Some operand holds.
        Equals,    ///< One of the key's values is the given one, exactly.
        Contains,  ///< One of the key's values has the given text in it, in any case.
        Has,       ///< The key has a value.
        Lacks      ///< The key has none.
    };

    Test test = All;
    std::string key = {};
    SqlValue value = {};
    std::vector<Condition> operands = {};
};

/// Joins two conditions with All or Any. Throws E_INVALIDARG when the result is more than a statement can hold.
Condition Combine(Condition::Test test, const Condition& first, const Condition& second);

/// The id of the key whose name is the next parameter.
inline constexpr std::string_view KeyIdSql = "(SELECT id FROM keys WHERE name = ?)";

/// Appends an expression that holds when the column has the id of a matching object. It looks into the database to
/// start from the test with the fewest matches, so that a small result is cheap however large the store.
void AppendCondition(SqlText& sql, SqlDatabase& database, const Condition& condition, std::string_view idColumn);

}  // namespace kvds::framework
