/*
 * Runs HTTP transfers off the main thread and brings each result back to it. send queues a job for
 * one detached worker, started on first use, while sendImmediate gives the job its own thread;
 * both then post to the Scheduler, whose call runs the callback and drops the references. The
 * threads and the worker's posted calls share ownership of HttpClientState, so its queues, locks
 * and settings outlast a deleted client.
 */
#include "network/HttpClient.h"

#include "base/Scheduler.h"
#include "core/Director.h"
#include "network/HttpTransfer.h"
#include "platform/DeviceProfile.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace kite::network {

namespace {

// Written by getInstance and cleared by the destructor. An immediate transfer's posted call reads
// it when it runs, not when the request was sent.
HttpClient* s_instance = nullptr;

} // namespace

// One transfer's pieces. Every reference count involved (request, response, scheduler) is changed
// on the main thread only: the job is made there and its posted reply ends it there.
struct HttpJob {
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    Scheduler* scheduler = nullptr;
    std::string caBundle;

    static HttpJob make(HttpRequest* request) {
        HttpJob job;
        job.request = request;
        request->retain(); // the client's reference, until after the callback
        job.response = new HttpResponse(request);
        job.scheduler = Director::getInstance()->getScheduler();
        // Held so that the background thread can still post its reply through the scheduler.
        job.scheduler->retain();
        // Copied here so that the transfer thread works from its own string.
        job.caBundle = platform::deviceProfile().caBundlePath;
        return job;
    }

    // Main thread.
    void finish(HttpClient* client, bool callBack) {
        if (callBack) {
            if (request->getCallback())
                request->getCallback()(client, response);
            else if (request->getTarget() && request->getSelector())
                (request->getTarget()->*request->getSelector())(client, response);
        }
        // These drop the job's references after the callback has returned, so a callback that
        // keeps the response or request must retain it.
        response->release();
        request->release();
        scheduler->release();
    }
};

// requestLock guards requests and quit; responseLock guards responses. No code here holds both at
// once.
struct HttpClientState {
    HttpTransferSettings settings;
    std::mutex requestLock;
    std::condition_variable wake;
    std::deque<HttpJob> requests;
    bool quit = false;
    std::mutex responseLock;
    std::deque<HttpJob> responses;
    // Used by the queue's worker alone, one transfer at a time; immediate transfers bring their
    // own buffer.
    char errorBuffer[kHttpErrorBufferSize] = {};
    // Main thread only: the live client, null once it is destroyed.
    HttpClient* client = nullptr;

    // Main thread: one posted call per response.
    void dispatchOne() {
        HttpJob job;
        {
            // The lock ends before finish, so a callback can take its time or send again without
            // blocking the worker.
            std::lock_guard<std::mutex> lock(responseLock);
            if (responses.empty()) return;
            job = responses.front();
            responses.pop_front();
        }
        // A null client means it was destroyed meanwhile: the references are released and no
        // callback runs.
        job.finish(client, client != nullptr);
    }

    void run(std::shared_ptr<HttpClientState> self) {
        for (;;) {
            HttpJob job;
            {
                std::unique_lock<std::mutex> lock(requestLock);
                // The predicate is tested under the lock before sleeping and after waking, so a
                // request queued before the wait or a spurious wake-up does no harm.
                wake.wait(lock, [this] { return quit || !requests.empty(); });
                if (quit) return;
                job = requests.front();
                requests.pop_front();
            }
            // Runs with no lock held, so send never waits for the network.
            performHttpTransfer(job.response, errorBuffer, settings, job.caBundle);
            Scheduler* scheduler = job.scheduler;
            {
                std::lock_guard<std::mutex> lock(responseLock);
                responses.push_back(job);
            }
            // Posted after the push, so the call finds its response in the queue. The captured
            // self keeps the state alive until then.
            scheduler->performFunctionInMainThread([self] { self->dispatchOne(); });
        }
    }
};

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        // libcurl's global set-up has to come before any thread uses it, so it precedes the client
        // that starts them.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
}

HttpClient::HttpClient() : _state(std::make_shared<HttpClientState>()) {
    _state->client = this;
}

HttpClient::~HttpClient() {
    std::deque<HttpJob> dropped;
    {
        // quit is set under the lock the worker tests it with; otherwise the worker could test it,
        // miss the notification and sleep on.
        std::lock_guard<std::mutex> lock(_state->requestLock);
        _state->quit = true;
        dropped.swap(_state->requests);
    }
    _state->wake.notify_one();
    // Done outside the lock, since releasing a request can run its destructor and its target's.
    for (HttpJob& job : dropped) job.finish(nullptr, false);
    // The worker is not joined: a transfer under way ends in its own time, and dispatchOne then
    // sees null here.
    _state->client = nullptr;
    if (s_instance == this) s_instance = nullptr;
}

void HttpClient::startWorker() {
    if (_workerStarted) return;
    _workerStarted = true;
    std::shared_ptr<HttpClientState> state = _state;
    std::thread([state] { state->run(state); }).detach();
}

void HttpClient::send(HttpRequest* request) {
    startWorker();
    if (!request) return;
    HttpJob job = HttpJob::make(request);
    {
        std::lock_guard<std::mutex> lock(_state->requestLock);
        _state->requests.push_back(job);
    }
    _state->wake.notify_one();
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    HttpJob job = HttpJob::make(request);
    std::shared_ptr<HttpClientState> state = _state;
    // The captured state keeps the settings valid even if the client is deleted during the
    // transfer.
    std::thread([state, job]() mutable {
        char errorBuffer[kHttpErrorBufferSize];
        performHttpTransfer(job.response, errorBuffer, state->settings, job.caBundle);
        job.scheduler->performFunctionInMainThread([job]() mutable { job.finish(s_instance, true); });
    }).detach();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    _state->settings.connectTimeout.store(seconds);
}

int HttpClient::getTimeoutForConnect() const {
    return _state->settings.connectTimeout.load();
}

void HttpClient::setTimeoutForRead(int seconds) {
    _state->settings.readTimeout.store(seconds);
}

int HttpClient::getTimeoutForRead() const {
    return _state->settings.readTimeout.load();
}

void HttpClient::setReceivedBytes(int bytes) {
    _state->settings.receivedBytes.store(bytes, std::memory_order_relaxed);
}

int HttpClient::getReceivedBytes() const {
    // Capped before narrowing: 3000000000 bytes are reported as 2147483647.
    return static_cast<int>(std::min<int64_t>(getReceivedBytes64(), std::numeric_limits<int>::max()));
}

int64_t HttpClient::getReceivedBytes64() const {
    return _state->settings.receivedBytes.load(std::memory_order_relaxed);
}

} // namespace kite::network
