/*
 * Declares two ways to load a list of images that share one result type and one report step. The
 * batch loader starts every download in the call itself, while the queue is a component that is
 * given a job and then works through it in Update. Batch Load_Queue calls create such a queue and
 * pass the settings on. Images are identified throughout by their position in the URL list, and
 * completion is judged by the number of stored entries.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cache/ImageLoader.h"
#include "app/cache/LoaderManagement.h"
#include "platform/core/Core.h"

namespace IMQV {

// Loads a list of images through the download cache, all at once (`Load`) or at most N at a
// time (`Load_Queue`), reporting each image and then the whole set in index order.
class ImageBatchLoader {
public:
    // What one finished download reports. A null texture marks an image that did not load; it
    // still counts towards progress and completion.
    struct Result {
        std::shared_ptr<drift::Texture> m_Texture;
        std::uint32_t m_Index = 0;
        // Share of the list reported so far, this image included: 0.2 for the first of five, 1 for
        // the last.
        float m_Progress = 0;
        std::string m_DetectedFileMime;
        std::string m_DetectedFileExtension;
    };
    // The images of one load, keyed by URL index. SetResult is the way to add an entry, as it
    // fills the public texture map and the private details together; writing to m_TextureDict
    // directly would leave the type lookups empty for that index.
    class Results {
    public:
        std::map<std::uint32_t, std::shared_ptr<drift::Texture>> m_TextureDict;
        void SetResult(std::uint32_t index, const Result& result);
        std::vector<std::shared_ptr<drift::Texture>> GetTextureList() const;
        std::shared_ptr<drift::Texture> GetTexture(std::uint32_t index) const;
        std::string GetMimeType(std::uint32_t index) const;
        std::string GetExtensionName(std::uint32_t index) const;

    private:
        // Full reports, used to look up the detected file type; an unknown index gives an empty
        // string.
        std::map<std::uint32_t, Result> _resultDict;
    };
    using OnProgress = std::function<void(const Result&)>;
    using OnComplete = std::function<void(const Results&)>;

    ImageBatchLoader(std::uint32_t maxCacheFilePerFolder = 0,
                     FilePathName::AppPath cacheDirectoryEnum = FilePathName::AppPath::PersistentDataPath);

    void Load(const std::vector<std::string>& imageUrls, const LoaderManagement& lmgt, OnComplete onComplete,
              OnProgress onProgress = nullptr);
    void Load(const std::vector<std::string>& imageUrls, OnComplete onComplete, std::uint32_t retry = 0, float timeOut = 0,
              OnProgress onProgress = nullptr);
    void Load(const std::vector<std::string>& imageUrls, const std::string& filenamePrefix, const std::string& folderName,
              LoaderCacheMode cacheMode, OnComplete onComplete, OnProgress onProgress = nullptr, std::uint32_t retry = 0,
              float timeOut = 0);
    class ImageQueuedLoader* Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                        const LoaderManagement& lmgt, OnComplete onComplete, OnProgress onProgress = nullptr);
    class ImageQueuedLoader* Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                        OnComplete onComplete, std::uint32_t retry = 0, float timeOut = 0,
                                        OnProgress onProgress = nullptr);
    class ImageQueuedLoader* Load_Queue(std::uint32_t maxLoaderNum, const std::vector<std::string>& imageUrls,
                                        const std::string& filenamePrefix, const std::string& folderName,
                                        LoaderCacheMode cacheMode, OnComplete onComplete, OnProgress onProgress = nullptr,
                                        std::uint32_t retry = 0, float timeOut = 0);

    // Settings used by the next Load. The overloads write their arguments here, so prefix, folder,
    // retry and cache mode carry over from call to call unless set again.
    LoaderManagement LMGT;

    // The report step shared by both loaders: progress is (entries + 1) / URLs.
    static void Report(const std::shared_ptr<Results>& results, std::size_t urlCount, ImageLoader* loader,
                       std::shared_ptr<drift::Texture> texture, std::uint32_t index, const OnProgress& onProgress,
                       const OnComplete& onComplete);

private:
    void Start(const std::vector<std::string>& imageUrls, OnComplete onComplete, OnProgress onProgress);
    float _progress = 0;
};

// At most `m_MaxLoaderNum` loaders alive, at most one started per frame, URLs in order.
class ImageQueuedLoader : public drift::Component {
public:
    using Result = ImageBatchLoader::Result;
    using Results = ImageBatchLoader::Results;
    static ImageQueuedLoader* Create(std::uint32_t maxLoaderNum = 3);

    void Load(const std::vector<std::string>& imageUrls, const LoaderManagement& lmgt, ImageBatchLoader::OnComplete onComplete,
              ImageBatchLoader::OnProgress onProgress = nullptr);
    void Load(const std::vector<std::string>& imageUrls, ImageBatchLoader::OnComplete onComplete, std::uint32_t retry = 0,
              float timeOut = 0, ImageBatchLoader::OnProgress onProgress = nullptr);
    void Load(const std::vector<std::string>& imageUrls, const std::string& filenamePrefix, const std::string& folderName,
              LoaderCacheMode cacheMode, ImageBatchLoader::OnComplete onComplete, ImageBatchLoader::OnProgress onProgress = nullptr,
              std::uint32_t retry = 0, float timeOut = 0);

    // Read once no URL is left to start. Set it to false to keep the component, which then idles
    // until another Load gives it a new list.
    bool DestroyOnComplete = true;
    std::vector<std::string> m_ImageUrls;
    // Compared with the live loaders in each Update, so a new value counts from the next frame on;
    // lowering it does not stop loaders already running.
    std::uint32_t m_MaxLoaderNum = 3;
    LoaderManagement LMGT;

    void Update() override;
    // May include loaders destroyed since the last Update, because dead references are dropped
    // only there, and only while URLs remain to be started.
    std::size_t AliveLoaders() const { return _loaders.size(); }

private:
    void ResetQueue();
    ImageBatchLoader::OnProgress _onProgressCallback;
    ImageBatchLoader::OnComplete _onCompleteCallback;
    // Index of the next URL to start; it equals the list size once all have been handed out.
    std::uint32_t _currentIndex = 0;
    float _progress = 0;
    // References rather than owning pointers: an entry turns false when its loader is destroyed,
    // which is how the queue notices a free slot.
    std::vector<drift::Ref<ImageLoader>> _loaders;
    std::shared_ptr<Results> _results = std::make_shared<Results>(); // outlives the queue: late reports land here
};

} // namespace IMQV
