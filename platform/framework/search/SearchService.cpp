/*
 * StartSearch makes a CSearch, whose Initialize turns the configuration into a condition, keeps
 * the queue and the context, and starts Run in the background. Run posts a running state, then an
 * event for each match and a progress of 1.0, and last a finished or failed state. Each event goes
 * through Post, which first looks at the flag that Cancel sets.
 */
#include "framework/search/SearchService.h"

#include <atomic>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/ComException.h"
#include "foundation/properties/Keys.h"
#include "foundation/text/Text.h"
#include "framework/events/Background.h"
#include "framework/indexstore/Query.h"
#include "framework/values/PropertyContainer.h"

namespace kvds::framework {
namespace {

constexpr BstrLiteral SyntaxTreeKey = L"KVSEARCH.ConfigHolder.ObjectId.SyntaxTree";

// A phrase may occur in any one of these, and different phrases may be found in different ones.
constexpr BSTR SearchedKeys[] = {Key::Title,    Key::FileName, Key::Creator,  Key::Album,   Key::Genre,
                                 Key::Composer, Key::Subject,  Key::Keywords, Key::Comment, Key::Name};

// The phrases are joined by All and the keys of one phrase by Any, so "a" and "b" ask for a key
// that contains "a" and a key that contains "b". Failures are thrown.
Condition ConditionFor(IKVCFSearchConfig* config) {
    ComPtr<IUnknown> tree;
    if (config) ThrowIfFailed(config->GetValue(SyntaxTreeKey, &tree));
    const auto phrases = TryQuery<IKVCFStringList>(tree.Get());
    // A tree that is no string list is refused, since going on without phrases would find every
    // object.
    if (tree && !phrases) ThrowIfFailed(E_INVALIDARG);

    Condition condition;
    for (const std::string& phrase : TextsOf(phrases.Get())) {
        Condition anywhere{Condition::Any};
        for (const BSTR key : SearchedKeys) anywhere.operands.push_back({Condition::Contains, ToUtf8(key), phrase});
        condition = Combine(Condition::All, condition, anywhere);
    }
    return condition;
}

ComPtr<IKVCFPropertyContainer> Describe(const Match& match) {
    const auto container = Make<CPropertyContainer>();
    const auto set = [&](BSTR key, const std::string& text) {
        ThrowIfFailed(container->SetValue(key, ToPropertyValue({IndexedType::String, text}).Get()));
    };
    set(Key::OriginalURI, match.uri);
    set(Key::TitleOrFileName, match.displayName);
    return container;
}

/// Shared by a search and its events.
using Context = std::shared_ptr<CAgileGITPtr<IKVCFEventContext>>;

// What one event tells. The defaults let a state event leave out progress and payload.
struct Report {
    KVCFSearchEventType type;
    KVCFSearchState state;
    double progress = 0.0;
    ComPtr<IKVCFPropertyContainer> payload = nullptr;
};

// Does not change after construction, so it needs no lock. It shares ownership of the context and
// can still give it when the search is gone.
class CSearchEvent final : public ComObject<IKVCFEvent, IKVCFSearchEvent, IKVCFFreeThreaded> {
public:
    CSearchEvent(Context context, const Report& report) : context_(std::move(context)), report_(report) {}

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        return context_->IsEmpty() ? ClearOut(context) : context_->CopyTo(context);
    }

    STDMETHODIMP GetType(long* type) override { return SetOut(type, report_.type); }
    STDMETHODIMP GetPayload(IUnknown** payload) override { return SetOut(payload, report_.payload); }
    STDMETHODIMP GetState(KVCFSearchState* state) override { return SetOut(state, report_.state); }
    STDMETHODIMP GetProgress(double* progress) override { return SetOut(progress, report_.progress); }

private:
    const Context context_;
    const Report report_;
};

class CSearch final : public ComObject<IKVCFSearch, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVCFSearchConfig* config, IKVCFEventQueue* queue, IKVCFEventContext* context) {
        condition_ = ConditionFor(config);
        RETURN_IF_FAILED(queue_.Attach(queue));
        if (context) RETURN_IF_FAILED(context_->Attach(context));
        // Comes last, since Run reads the members set above without a lock. The captured pointer
        // keeps the search alive until Run ends, even if the caller releases it at once.
        return RunInBackground([self = ComPtr<CSearch>(this)] { self->Run(); });
    }

    /// Does not wait, since the event on its way may be for a queue in the caller's own apartment.
    STDMETHODIMP Cancel() override {
        // A post that is already past the check in Post still goes out after this returns.
        isCancelled_ = true;
        return S_OK;
    }

private:
    HRESULT Run() {
        RETURN_IF_FAILED(Post({SearchEventState, SearchRunning}));
        // PostMatches runs to its end before this event is built. After a cancel this post is
        // dropped too, so a cancelled search may end without a final state.
        return Post({SearchEventState, SUCCEEDED(PostMatches()) ? SearchFinished : SearchFailed});
    }

    // Exceptions from the store or from Describe become a result here, which Run needs to report a
    // failed search.
    HRESULT PostMatches() try {
        for (const Match& match : database_->Select(condition_, {}, AllMatches)) {
            RETURN_IF_FAILED(
                Post({.type = SearchEventObjectFound, .state = SearchRunning, .payload = Describe(match)}));
        }
        return Post({.type = SearchEventProgress, .state = SearchRunning, .progress = 1.0});
    }
    CATCH_RETURN()

    HRESULT Post(const Report& report) {
        // The error also ends the loop in PostMatches at the next match.
        if (isCancelled_) return E_ABORT;
        ComPtr<IKVCFEventQueue> queue;
        RETURN_IF_FAILED(queue_.CopyTo(&queue));
        return queue->PostEvent(Make<CSearchEvent>(context_, report).Get());
    }

    const std::shared_ptr<CIndexDatabase> database_ = CIndexDatabase::GetShared();
    Condition condition_;
    CAgileGITPtr<IKVCFEventQueue> queue_;
    const Context context_ = std::make_shared<Context::element_type>();
    std::atomic<bool> isCancelled_ = false;
};

}  // namespace

STDMETHODIMP CSearchService::StartSearch(IKVCFSearchConfig* config, IKVCFEventQueue* queue, IKVCFEventContext* context,
                                         long, IKVCFSearch** search) {
    return CreateObject<CSearch>(search, config, queue, context);
}

}  // namespace kvds::framework
