/*
 * Carries download results to the callbacks of a Downloader on the main thread. Each report is
 * wrapped in a function that post queues on the Scheduler; when it runs, it locks a weak pointer
 * and calls the owner's callback, or does nothing once the downloader is gone. The settings of a
 * transfer are also gathered here, from the downloader and the device profile.
 */
#include "base/Scheduler.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "update/DownloaderTransfer.h"

namespace kite::extension {

struct DownloaderReports {
    static void error(Downloader& owner, const Downloader::Error& error) {
        if (owner._onError) owner._onError(error);
    }
    static void progress(Downloader& owner, double total, double now, const std::string& url,
                         const std::string& id) {
        if (owner._onProgress) owner._onProgress(total, now, url, id);
    }
    static void success(Downloader& owner, const std::string& url, const std::string& path,
                        const std::string& id) {
        if (owner._onSuccess) owner._onSuccess(url, path, id);
    }
};

TransferSettings TransferSettings::current(const Downloader& downloader) {
    TransferSettings settings;
    settings.connectionTimeout = downloader.getConnectionTimeout();
    settings.caBundle = platform::deviceProfile().caBundlePath;
    settings.allowHttp = platform::deviceProfile().allowHttpDownloads;
    return settings;
}

std::shared_ptr<Downloader::Reporter> Downloader::Reporter::make(Downloader& owner) {
    auto reporter = std::make_shared<Reporter>();
    // Weak, so an operation does not keep its downloader alive. The owner must be held by a
    // shared_ptr, or this stays empty and no report runs.
    reporter->downloader = owner.weak_from_this();
    reporter->scheduler = Director::getInstance()->getScheduler();
    // Balanced by the release in the destructor, so the scheduler outlives the reporter's posts.
    reporter->scheduler->retain();
    return reporter;
}

Downloader::Reporter::~Reporter() {
    if (scheduler) scheduler->release();
}

void Downloader::Reporter::post(std::function<void(Downloader&)> report) const {
    // Copied so that the queued function does not need the reporter to be alive.
    std::weak_ptr<Downloader> weak = downloader;
    scheduler->performFunctionInMainThread([weak, report = std::move(report)] {
        if (std::shared_ptr<Downloader> owner = weak.lock()) report(*owner);
    });
}

void Downloader::Reporter::finish(std::shared_ptr<Reporter>&& self, std::function<void(Downloader&)> report) {
    // Read before the capture below moves self and leaves it null.
    Scheduler* scheduler = self->scheduler;
    scheduler->performFunctionInMainThread([self = std::move(self), report = std::move(report)]() mutable {
        if (std::shared_ptr<Downloader> owner = self->downloader.lock()) report(*owner);
        // Dropped after the report; when this is the last reference, the destructor releases the
        // scheduler here.
        self.reset();
    });
}

void Downloader::Reporter::error(ErrorCode code, const std::string& message, const std::string& customId,
                                 int curleCode, int curlmCode) const {
    Error error;
    error.code = code;
    error.message = message;
    error.customId = customId;
    error.curleCode = curleCode;
    error.curlmCode = curlmCode;
    post([error](Downloader& owner) { DownloaderReports::error(owner, error); });
}

void Downloader::Reporter::progress(double total, double downloaded, const std::string& url,
                                    const std::string& customId) const {
    // Captures by value, since the caller's strings may be gone when the function runs.
    post([=](Downloader& owner) { DownloaderReports::progress(owner, total, downloaded, url, customId); });
}

void Downloader::Reporter::success(const std::string& url, const std::string& path,
                                   const std::string& customId) const {
    post([=](Downloader& owner) { DownloaderReports::success(owner, url, path, customId); });
}

} // namespace kite::extension
