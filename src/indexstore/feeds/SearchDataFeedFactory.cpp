#include "indexstore/feeds/SearchDataFeedFactory.h"

#include <KVCommonFramework.h>

#include "indexstore/feeds/SearchDataFeed.h"

namespace kvds {
namespace {

constexpr BstrLiteral SyntaxTreeKey = L"KVSEARCH.ConfigHolder.ObjectId.SyntaxTree";

/// The second parser is asked only when the first has refused the text, not when the first is missing.
HRESULT ParseSyntaxTree(BSTR text, ComPtr<IUnknown>& tree) {
    if (IsEmpty(text)) return E_INVALIDARG;
    ComPtr<IKVCFSyntaxTreeParser> parser;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFSyntaxTreeParser, IID_PPV_ARGS(&parser)));
    if (FAILED(parser->Parse(text, &tree))) {
        parser.Reset();
        RETURN_IF_FAILED(CreateInstance(CLSID_KVCFSyntaxTreeParserFallback, IID_PPV_ARGS(&parser)));
        RETURN_IF_FAILED(parser->Parse(text, &tree));
    }
    return tree ? S_OK : E_POINTER;
}

HRESULT MakeSyntaxTreeConfig(IUnknown* tree, ComPtr<IKVCFSearchConfig>& config) {
    ComPtr<IKVCFSearchConfigBuilder> builder;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFSearchConfig, IID_PPV_ARGS(&builder)));
    RETURN_IF_FAILED(builder->SetValue(SyntaxTreeKey, tree));
    return builder.As(&config);
}

}  // namespace

STDMETHODIMP KVSearchDataFeedFactory::CreateDataFeed(IKVCFSearchService* service, IKVCFSearchConfig* config,
                                                     IKVDSDataFeed** feed) {
    return CreateSearchDataFeed(service, config, feed);
}

STDMETHODIMP KVSearchDataFeedFactory::CreateDataFeed(IKVCFSearchService* service, BSTR query, IKVDSDataFeed** feed) {
    RETURN_IF_FAILED(ClearOut(feed));
    if (!service) return E_POINTER;
    ComPtr<IUnknown> tree;
    RETURN_IF_FAILED(ParseSyntaxTree(query, tree));
    ComPtr<IKVCFSearchConfig> config;
    RETURN_IF_FAILED(MakeSyntaxTreeConfig(tree.Get(), config));
    return CreateDataFeed(service, config.Get(), feed);
}

}  // namespace kvds
