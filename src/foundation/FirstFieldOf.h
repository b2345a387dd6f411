#pragma once

namespace kvds {

/// The key of a row, for searching a table of pairs: `std::ranges::find(Table, key, FirstFieldOf)`.
inline constexpr auto FirstFieldOf = [](const auto& row) { return row.first; };

}  // namespace kvds
