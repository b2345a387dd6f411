#pragma once

#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "support/Files.h"

namespace kvds::test {

ComPtr<IKVCFMetaData> CreateMetaData();

CPropertyHelper MainOf(const ComPtr<IKVCFMetaData>& metaData);
CPropertyHelper StreamOf(const ComPtr<IKVCFMetaData>& metaData, long index);
long StreamCountOf(const ComPtr<IKVCFMetaData>& metaData);

/// Runs the registered DLL's readers over the stream. A MIME type, when given, is set beforehand.
ComPtr<IKVCFMetaData> Extract(IStream* stream, const wchar_t* mimeType = nullptr);
/// The same for the content of a file with that name.
ComPtr<IKVCFMetaData> Extract(const Bytes& content, const std::wstring& fileName);

}  // namespace kvds::test
