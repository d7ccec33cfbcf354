/*
 * Brings one address's bytes into the caller's shared result, either straight from the disk or by
 * suspending the routine until the HTTP callback has answered. Callback and routine meet in a
 * shared record, which the routine polls.
 */
#include "app/cache/LoaderFetch.h"

#include <functional>

#include "app/cache/CacheFolder.h"
#include "platform/http/Http.h"
#include "platform/trace/Trace.h"

namespace IMQV {

namespace {
// Held through shared pointers, so a late callback still has somewhere to write once the routine
// is gone.
struct Pending {
    bool done = false;
    drift::HttpResponse response;
};
} // namespace

drift::Routine LoaderFetch::Fetch(std::string url, double timeoutSeconds, std::shared_ptr<Result> out) {
    if (url.starts_with("file:///")) {
        out->local = true;
        DRIFT_TRACE("download: read " + url);
        if (auto bytes = CacheFolder::Read(url.substr(7))) {
            out->ok = true;
            out->bytes = std::move(*bytes);
        } else {
            out->error = "cannot read " + url;
        }
        co_return;
    }
    DRIFT_TRACE("download: GET " + url);
    auto pending = std::make_shared<Pending>();
    drift::Http::Get(
        url,
        [pending](const drift::HttpResponse& response) {
            pending->response = response;
            // Set after the copy, so the poll finds the response filled.
            pending->done = true;
        },
        timeoutSeconds);
    // Named, not a temporary in the co_await: GCC 12 destroys a capturing lambda
    // temporary there twice, which would release `pending` once too often.
    std::function<bool()> answered = [pending] { return pending->done; };
    co_await drift::Until(answered);
    const drift::HttpResponse& r = pending->response;
    out->ok = r.Ok();
    if (out->ok) out->bytes = r.body;
    else out->error = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
    DRIFT_TRACE("download: answer " + url + " " + (out->ok ? std::string("ok") : out->error));
}

} // namespace IMQV
