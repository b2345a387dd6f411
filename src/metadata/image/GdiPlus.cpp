/*
 * Binds the GDI+ functions at run time, keeps the library started for as long as a session lives,
 * and lists its codecs. The session's constructor loads the API and starts it, and its destructor
 * shuts down only what did start. The codec lists go through the bound pointers, so they need a
 * started session.
 */
#include "metadata/image/GdiPlus.h"

#include <span>

#include "foundation/com/Bstr.h"

namespace kvds {
namespace {

std::vector<ImageCodec> ListCodecs(auto getSize, auto getCodecs) {
    UINT count = 0;
    UINT size = 0;
    if (getSize(&count, &size) != Gdiplus::Ok) return {};
    // The size includes the texts that follow the records.
    std::vector<Gdiplus::ImageCodecInfo> records(size / sizeof(Gdiplus::ImageCodecInfo) + 1);
    if (getCodecs(count, size, records.data()) != Gdiplus::Ok) return {};

    std::vector<ImageCodec> codecs;
    // The buffer is sized in whole records but also holds the texts, so it has more elements than
    // there are codecs.
    for (const auto& record : std::span(records).first(count)) {
        codecs.push_back({record.Clsid, record.FormatID, NullToEmpty(record.MimeType)});
    }
    return codecs;
}

}  // namespace

bool GdiPlusApi::Load() {
    // Set only after every export is bound, so a module here means that no pointer is missing.
    if (module) return true;
    UniqueModule library(LoadLibraryW(L"gdiplus.dll"));
    if (!library) return false;

#define KVDS_BIND(name) \
    if (!BindExport(library.get(), #name, name)) return false;
    KVDS_BIND(GdiplusStartup)
    KVDS_BIND(GdiplusShutdown)
    KVDS_GDIPLUS_FUNCTIONS(KVDS_BIND)
#undef KVDS_BIND

    module = std::move(library);
    return true;
}

GdiPlusSession::GdiPlusSession(GdiPlusApi& api) : api_(api) {
    const Gdiplus::GdiplusStartupInput input;
    isStarted_ = api.Load() && api.GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

GdiPlusSession::~GdiPlusSession() {
    if (isStarted_) api_.GdiplusShutdown(token_);
}

std::vector<ImageCodec> GdiPlusSession::GetDecoders() const {
    return ListCodecs(api_.GdipGetImageDecodersSize, api_.GdipGetImageDecoders);
}

std::vector<ImageCodec> GdiPlusSession::GetEncoders() const {
    return ListCodecs(api_.GdipGetImageEncodersSize, api_.GdipGetImageEncoders);
}

}  // namespace kvds
