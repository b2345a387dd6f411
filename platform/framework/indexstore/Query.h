#pragma once

#include "framework/indexstore/IndexDatabase.h"

// The objects in which a session hands out conditions and their results.
namespace kvds::framework {

/// The condition as an object that answers IKVCFQueryCondition and IKVCFQuery. It asks the database anew on each call.
HRESULT CreateQuery(std::shared_ptr<CIndexDatabase> database, Condition condition, IUnknown** query);

/// What such an object stands for; NULL stands for every object. Throws E_INVALIDARG for anything else.
Condition ConditionOf(IUnknown* query);

HRESULT CreateValueEnumerator(std::vector<IndexedValue> values, IKVCFValueEnumerator** enumerator);

/// The texts of a caller's list, which may be NULL, in UTF-8.
std::vector<std::string> TextsOf(IKVCFStringList* list);

}  // namespace kvds::framework
