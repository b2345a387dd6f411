#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// What a subscriber finds in its queue when a directory has changed. It answers IKVDSDirEntryEvent and IKVCFEvent in
/// any apartment. The context may be NULL.
HRESULT CreateDirEntryEvent(IKVCFEventContext* context, KVDSDirEntryEventType type, IUnknown** event);

/// Turns the events of the framework's folder watcher into such events.
HRESULT CreateDirEntryEventFactory(IKVCFEventFactory** factory);

/// A new folder watcher that has such a factory. Every failure is E_FAIL.
HRESULT CreateEventRegistry(IKVCFFileSystemEvents** registry);

}  // namespace kvds
