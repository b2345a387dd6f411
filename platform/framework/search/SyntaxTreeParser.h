#pragma once

#include "foundation/com/Com.h"

// A tree is a string list of the phrases that must all be found. A text without any is refused with E_INVALIDARG.
namespace kvds::framework {

/// Each word is a phrase, and so is what stands between double quotes. Refuses a quote that is left open.
class CSyntaxTreeParser final : public ComObject<IKVCFSyntaxTreeParser, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Parse(BSTR text, IUnknown** tree) override;
};

/// Knows only words, in which a quote is a character like any other.
class CSyntaxTreeParserFallback final : public ComObject<IKVCFSyntaxTreeParser, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Parse(BSTR text, IUnknown** tree) override;
};

}  // namespace kvds::framework
