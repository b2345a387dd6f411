#pragma once

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Thread.h"
#include "indexstore/feeds/DataFeedClientList.h"

namespace kvds {

/// Runs one search at a time and hands what it reports to the sinks, on a thread of its own. It lives in the
/// multithreaded apartment.
class CSearchDataFeed final : public ComObject<IKVDSDataFeed, IKVDSDataFeedSearchInfo>, CDataFeedClientList {
public:
    HRESULT Initialize(IKVCFSearchService* service, IKVCFSearchConfig* config);
    ~CSearchDataFeed() override;

    STDMETHODIMP Advise(IKVDSDataFeedClient* client) override { return CDataFeedClientList::Advise(client); }
    STDMETHODIMP Unadvise(IKVDSDataFeedClient* client) override { return CDataFeedClientList::Unadvise(client); }
    /// A failure leaves the feed idle.
    STDMETHODIMP Start() override;
    /// Returns after the last call to a sink. E_FAIL when the feed is idle, and from inside such a call.
    STDMETHODIMP Stop() override;

    STDMETHODIMP GetSearchState(KVCFSearchState* state) override;
    STDMETHODIMP GetProgress(double* progress) override;

private:
    HRESULT StartSearchFeed();
    HRESULT StopSearchFeed();
    void CancelSearch();
    bool IsFeedThread();

    HRESULT ThreadProc();
    void DataFeedThreadLoop();
    HRESULT HandleEvent(IKVCFSearchEvent* event);
    template <class Value, class Getter>
    HRESULT Record(Value& field, IKVCFSearchEvent* event, Getter get);

    CAgileGITPtr<IKVCFSearchService> service_;
    ComPtr<IKVCFSearchConfig> config_;
    ComPtr<IKVCFEventQueue> queue_;

    /// Lets one caller at a time wait for the thread. Taken before the feed's lock.
    CCritSec stopLock_;

    CCritSec lock_;
    bool isRunning_ = false;
    ComPtr<IKVCFSearch> search_;
    KVCFSearchState state_ = SearchIdle;
    double progress_ = 0.0;
    UniqueHandle stopEvent_;
    CThread thread_{[this] { return ThreadProc(); }, "Search data feed"};
};

/// The configuration may be NULL.
HRESULT CreateSearchDataFeed(IKVCFSearchService* service, IKVCFSearchConfig* config, IKVDSDataFeed** feed);

}  // namespace kvds
