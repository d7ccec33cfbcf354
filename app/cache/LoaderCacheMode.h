#pragma once

namespace IMQV {

// Whether a loader reads and writes its cache folder. The game names it
// ImageLoader::CacheMode; it lives here so the settings record can hold one.
enum class LoaderCacheMode {
    NoCache = 0,   // never read or write the cache
    UseCached = 1, // use a cached copy when there is one
    Replace = 2,   // always download, then overwrite the cached copy
};

} // namespace IMQV
