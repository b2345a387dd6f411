#pragma once

#include <KVCommonFramework.h>

#include <span>
#include <string>
#include <vector>

#include "foundation/com/TaskMemory.h"

namespace kvds {

/// A framework string list of the texts, in their order.
HRESULT CreateStringList(std::span<const std::wstring> texts, IKVCFStringList** list);
/// An enumerator over such a list.
HRESULT CreateStringEnumerator(std::span<const std::wstring> texts, IKVCFStringEnumerator** enumerator);

/// Appends the "KVDS.MetaData." keys of `current` that `previous`, which may be NULL, lacks or holds with another
/// value.
HRESULT CollectChangedMetaDataKeys(IKVCFPropertyContainer* previous, IKVCFPropertyContainer* current,
                                   std::vector<std::wstring>& keys);

/// The form in which the index store keeps a list of keys: the word 1, each text with its NUL, and one more NUL.
bool PackStringList(std::span<const std::wstring> texts, CCoTaskMemBlob& blob);
/// Appends the texts before the first empty one.
HRESULT UnpackStringList(const CCoTaskMemBlob& blob, std::vector<std::wstring>& texts);

}  // namespace kvds
