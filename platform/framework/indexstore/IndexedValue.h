#pragma once

#include "foundation/com/Com.h"
#include "framework/indexstore/Sql.h"

namespace kvds::framework {

/// The types that a query can compare and hand back. The numbers are stored.
enum class IndexedType { String, Long, Boolean, Int64, Double, DateTime, Dimension, LongPair };

/// A property's value as the database compares it. A time is its ticks; a pair of numbers is one that sorts by the
/// first and then by the second.
struct IndexedValue {
    IndexedType type = IndexedType::String;
    SqlValue content;

    /// An empty text and a NaN count as no value.
    bool IsEmpty() const;
};

std::int64_t PackPair(long first, long second);

/// Throws E_INVALIDARG for a value of any other type.
IndexedValue ToIndexedValue(IKVCFPropertyValue* value);
ComPtr<IKVCFPropertyValue> ToPropertyValue(const IndexedValue& value);

}  // namespace kvds::framework
