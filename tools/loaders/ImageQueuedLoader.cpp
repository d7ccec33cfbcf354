/*
 * Downloads a list of images and gathers the textures into one shared result set, either all at
 * once or through a component that feeds loaders frame by frame. Both ways end in the same static
 * report step, which stores an image under its URL index, tells the progress callback, and calls
 * the completion callback when the set holds as many entries as there were URLs. The callbacks
 * given to each download own the result set and copies of the user's callbacks, so neither the
 * batch object nor the queue has to live until the last reply. Settings travel in LMGT, which must
 * be filled before the downloads start.
 */
#include "tools/loaders/ImageQueuedLoader.h"

#include <algorithm>

using namespace drift;

namespace IMQV {

// Writes both maps under the same index, so textures and detected file types stay in step. A
// repeated index replaces the earlier entry and does not make the set grow.
void ImageBatchLoader::Results::SetResult(std::uint32_t index, const Result& result) {
    _resultDict[index] = result;
    m_TextureDict[index] = result.m_Texture;
}

// Walks the map in key order, not in order of arrival. A null texture stored for an image keeps
// its place, so in a complete set list position and URL index agree.
std::vector<std::shared_ptr<Texture>> ImageBatchLoader::Results::GetTextureList() const {
    std::vector<std::shared_ptr<Texture>> out;
    for (const auto& [index, texture] : m_TextureDict) out.push_back(texture);
    return out;
}

// Null means either that nothing was reported under this index yet or that the report carried no
// texture.
std::shared_ptr<Texture> ImageBatchLoader::Results::GetTexture(std::uint32_t index) const {
    auto it = m_TextureDict.find(index);
    return it == m_TextureDict.end() ? nullptr : it->second;
}

std::string ImageBatchLoader::Results::GetMimeType(std::uint32_t index) const {
    auto it = _resultDict.find(index);
    return it == _resultDict.end() ? "" : it->second.m_DetectedFileMime;
}

std::string ImageBatchLoader::Results::GetExtensionName(std::uint32_t index) const {
    auto it = _resultDict.find(index);
    return it == _resultDict.end() ? "" : it->second.m_DetectedFileExtension;
}

ImageBatchLoader::ImageBatchLoader(std::uint32_t maxCacheFilePerFolder, FilePathName::AppPath cacheDirectoryEnum) {
    // These two limits live in LMGT, so the Load overload that takes a whole LoaderManagement
    // replaces them, while the other overloads keep them.
    LMGT.MaxCacheFilePerFolder = maxCacheFilePerFolder;
    LMGT.CacheDirectoryEnum = cacheDirectoryEnum;
}

void ImageBatchLoader::Report(const std::shared_ptr<Results>& results, std::size_t urlCount, ImageLoader* loader,
                              std::shared_ptr<Texture> texture, std::uint32_t index, const OnProgress& onProgress,
                              const OnComplete& onComplete) {
    Result r;
    // Computed before SetResult adds the entry, hence the + 1: with five URLs and two stored
    // entries this is (2 + 1) / 5 = 0.6. The zero check avoids a division by zero.
    r.m_Progress = urlCount == 0 ? 1.0f : static_cast<float>(results->m_TextureDict.size() + 1) / static_cast<float>(urlCount);
    r.m_Texture = std::move(texture);
    r.m_Index = index;
    // The loader may already be destroyed when its reply arrives; the image is then still
    // recorded, with empty type strings.
    if (loader) {
        r.m_DetectedFileMime = loader->DetectedFileMime();
        r.m_DetectedFileExtension = loader->DetecedFileExtension();
    }
    // Storing comes before both callbacks: the completion test below counts this entry, and the
    // completion callback reads it. For the last image the progress callback runs first, then
    // completion.
    results->SetResult(index, r);
    if (onProgress) onProgress(r);
    // std::map keeps the images in ascending index order already.
    if (onComplete && results->m_TextureDict.size() >= urlCount) onComplete(*results);
}

// Creates a loader for each URL within this one call. An empty list creates none, and since
// reports come only from loaders, neither callback is then called.
void ImageBatchLoader::Start(const std::vector<std::string>& imageUrls, OnComplete onComplete, OnProgress onProgress) {
    auto results = std::make_shared<Results>();
    std::size_t n = imageUrls.size();
    for (std::size_t i = 0; i < n; ++i) {
        ImageLoader* loader = ImageLoader::Create(LMGT.MaxCacheFilePerFolder, LMGT.CacheDirectoryEnum, "[ImageLoader]");
        Ref<ImageLoader> ref(loader);
        loader->Load(static_cast<std::uint32_t>(i), imageUrls[i], LMGT,
                     [results, n, ref, onComplete, onProgress](std::shared_ptr<Texture> texture, std::uint32_t index) {
                         Report(results, n, ref.Get(), std::move(texture), index, onProgress, onComplete);
                     });
    }
}

void ImageBatchLoader::Load(const std::vector<std::string>& imageUrls, const LoaderManagement& lmgt, OnComplete onComplete,
                            OnProgress onProgress) {
    LMGT = lmgt;
    Start(imageUrls, std::move(onComplete), std::move(onProgress));
}

// Switches caching off and keeps the other LMGT fields as they are. The changes stay in LMGT for
// later calls on this object.
void ImageBatchLoader::Load(const std::vector<std::string>& imageUrls, OnComplete onComplete, std::uint32_t retry,
                            float timeOut, OnProgress onProgress) {
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    LMGT.CacheMode = LoaderCacheMode::NoCache;
    Start(imageUrls, std::move(onComplete), std::move(onProgress));
}

void ImageBatchLoader::Load(const std::vector<std::string>& imageUrls, const std::string& filenamePrefix,
                            const std::string& folderName, LoaderCacheMode cacheMode, OnComplete onComplete,
                            OnProgress onProgress, std::uint32_t retry, float timeOut) {
    LMGT.FileNamePrefix = filenamePrefix;
    LMGT.FolderName = folderName;
    LMGT.CacheMode = cacheMode;
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    // Caps the digit count at 18 and leaves smaller values alone: 25 becomes 18, 4 stays 4.
    LMGT.FileIndexFormatDigitsCount = std::min<std::uint32_t>(LMGT.FileIndexFormatDigitsCount, 18);
    Start(imageUrls, std::move(onComplete), std::move(onProgress));
}

// Hands the work to a new queue component, which keeps its own copy of the settings. With the
// default DestroyOnComplete the queue destroys itself, so a caller who keeps the returned pointer
// across frames should hold it in a Ref.
ImageQueuedLoader* ImageBatchLoader::Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                                const LoaderManagement& lmgt, OnComplete onComplete, OnProgress onProgress) {
    ImageQueuedLoader* q = ImageQueuedLoader::Create(maxLoaderNum);
    q->Load(imageUrls, lmgt, std::move(onComplete), std::move(onProgress));
    return q;
}

ImageQueuedLoader* ImageBatchLoader::Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                                OnComplete onComplete, std::uint32_t retry, float timeOut,
                                                OnProgress onProgress) {
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    LMGT.CacheMode = LoaderCacheMode::NoCache;
    return Load_Queue(maxLoaderNum, imageUrls, LMGT, std::move(onComplete), std::move(onProgress));
}

ImageQueuedLoader* ImageBatchLoader::Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                                const std::string& filenamePrefix, const std::string& folderName,
                                                LoaderCacheMode cacheMode, OnComplete onComplete, OnProgress onProgress,
                                                std::uint32_t retry, float timeOut) {
    LMGT.FileNamePrefix = filenamePrefix;
    LMGT.FolderName = folderName;
    LMGT.CacheMode = cacheMode;
    LMGT.LoadingRetry = retry;
    LMGT.LoadingTimeOut = timeOut;
    LMGT.FileIndexFormatDigitsCount = std::min<std::uint32_t>(LMGT.FileIndexFormatDigitsCount, 18);
    return Load_Queue(maxLoaderNum, imageUrls, LMGT, std::move(onComplete), std::move(onProgress));
}

// ---- the queue

ImageQueuedLoader* ImageQueuedLoader::Create(std::uint32_t maxLoaderNum) {
    // The queue needs a game object of its own, because its Update does the work and it later
    // destroys that whole object.
    auto* q = GameObject::Create("[ImageQueuedLoader]")->AddComponent<ImageQueuedLoader>();
    q->m_MaxLoaderNum = maxLoaderNum;
    return q;
}

// Gives the next load a fresh result set instead of clearing the old one: replies from an earlier
// load still own the old set and cannot mix into the new one. Loaders that are still alive are
// destroyed.
void ImageQueuedLoader::ResetQueue() {
    _results = std::make_shared<Results>();
    for (auto& l : _loaders)
        if (l) Engine::Destroy(l->gameObject());
    _loaders.clear();
    _currentIndex = 0;
}

// Only stores the job; downloads begin in Update. The reset has to come first so that indices
// restart at 0 for the new list.
void ImageQueuedLoader::Load(const std::vector<std::string>& imageUrls, const LoaderManagement& lmgt,
                             ImageBatchLoader::OnComplete onComplete, ImageBatchLoader::OnProgress onProgress) {
    ResetQueue();
    m_ImageUrls = imageUrls;
    LMGT = lmgt;
    _onCompleteCallback = std::move(onComplete);
    _onProgressCallback = std::move(onProgress);
}

void ImageQueuedLoader::Load(const std::vector<std::string>& imageUrls, ImageBatchLoader::OnComplete onComplete,
                             std::uint32_t retry, float timeOut, ImageBatchLoader::OnProgress onProgress) {
    // The changes are made on a copy, which the first overload then stores as the queue's LMGT, so
    // they also serve as the starting point for a later Load.
    LoaderManagement l = LMGT;
    l.LoadingRetry = retry;
    l.LoadingTimeOut = timeOut;
    l.CacheMode = LoaderCacheMode::NoCache;
    Load(imageUrls, l, std::move(onComplete), std::move(onProgress));
}

void ImageQueuedLoader::Load(const std::vector<std::string>& imageUrls, const std::string& filenamePrefix,
                             const std::string& folderName, LoaderCacheMode cacheMode, ImageBatchLoader::OnComplete onComplete,
                             ImageBatchLoader::OnProgress onProgress, std::uint32_t retry, float timeOut) {
    LoaderManagement l = LMGT;
    l.FileNamePrefix = filenamePrefix;
    l.FolderName = folderName;
    l.CacheMode = cacheMode;
    l.LoadingRetry = retry;
    l.LoadingTimeOut = timeOut;
    l.FileIndexFormatDigitsCount = std::min<std::uint32_t>(l.FileIndexFormatDigitsCount, 18);
    Load(imageUrls, l, std::move(onComplete), std::move(onProgress));
}

void ImageQueuedLoader::Update() {
    if (_currentIndex < m_ImageUrls.size()) {
        // A slot becomes free when its loader object is destroyed, not when its report arrives, so
        // dead references must be dropped before the count is compared with the limit.
        std::erase_if(_loaders, [](const Ref<ImageLoader>& l) { return !l; });
        if (_loaders.size() < m_MaxLoaderNum) {
            ImageLoader* loader = ImageLoader::Create();
            Ref<ImageLoader> ref(loader);
            _loaders.push_back(ref);
            // Takes the index and moves on in one step, so each URL is started once and in list
            // order.
            std::uint32_t index = _currentIndex++;
            // The results and callbacks are held by the report itself: it may come after the queue is gone.
            loader->Load(index, m_ImageUrls[index], LMGT,
                         [results = _results, n = m_ImageUrls.size(), ref, onProgress = _onProgressCallback,
                          onComplete = _onCompleteCallback](std::shared_ptr<Texture> texture, std::uint32_t i) {
                             ImageBatchLoader::Report(results, n, ref.Get(), std::move(texture), i, onProgress, onComplete);
                         });
        }
        // Also taken in the frame that starts the last URL, so the queue goes in the following
        // frame at the earliest.
        return;
    }
    // Reached when every URL has been handed to a loader, even if images are still on their way.
    // An empty list comes here in its first Update.
    if (DestroyOnComplete) Engine::Destroy(gameObject());
}

} // namespace IMQV
