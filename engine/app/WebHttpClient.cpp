/*
 * Sends text requests one at a time and routes each reply by the tag it was queued with.
 * addRequest queues, and sendNext passes the front entry to the client's single HttpVisit when
 * nothing is in flight. On a reply the visit first frees the queue and starts the next request,
 * then sends the body to the script or sign outlet or, for "version", through handleVersion into
 * GameLogic. mBusy and the visit's mTag describe the one request in flight.
 */
#include "app/WebHttpClient.h"

#include "app/AppHelpers.h"
#include "app/DownloadPolicy.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/NetOutlets.h"
#include "app/VersionReply.h"
#include "base/Log.h"
#include "network/HttpClient.h"

#include <rapidjson/document.h>

namespace kite::app {

namespace {

constexpr const char* kScriptTagPrefix = "js_";

// A body that parses and holds at least one member or element.
bool isUsableJson(const std::string& body) {
    // Only containers are tested for content: {}, [] and null fail, while 0, false and "" pass.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag>(body.data(), body.size());
    if (document.HasParseError() || document.IsNull()) return false;
    if (document.IsObject()) return document.MemberCount() > 0;
    if (document.IsArray()) return !document.Empty();
    return true;
}

} // namespace

HttpReq* HttpReq::create(const std::string& tag, const std::string& url, const std::string& method,
                         const std::string& data) {
    auto* request = new HttpReq();
    request->tag = tag;
    request->url = url;
    request->method = method;
    request->data = data;
    request->autorelease();
    return request;
}

void HttpVisit::doRequest(const std::string& tag, const std::string& url, const std::string& method,
                          const std::string& data) {
    // Kept because the reply is routed by this member and not by the tag set on the network
    // request.
    mTag = tag;
    log("HttpVisit----doRequest===%s", url.c_str());
    std::string why;
    if (stringEquals(tag, "version") && !isCodeAddressAllowed(url, &why)) {
        // Answered like a request without a response, from the main loop as a reply would be.
        log("HttpVisit----refused %s: %s", url.c_str(), why.c_str());
        // Posted, not called: sendNext is still inside doRequest, and a direct call would clear
        // mBusy and enter sendNext again.
        postFromMainLoop(this, [this] { onHttpRequestCompleted(nullptr, nullptr); });
        return;
    }
    auto* request = new network::HttpRequest();
    request->setUrl(url);
    // Any other method goes out as a GET, and data is then not sent.
    if (stringEquals(method, "post")) {
        request->setRequestType(network::HttpRequest::Type::POST);
        if (!data.empty()) {
            request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
            request->setRequestData(data.data(), data.size());
        }
    } else {
        request->setRequestType(network::HttpRequest::Type::GET);
    }
    if (stringEquals(tag, "version")) request->setFollowsRedirects(codeRedirectsAllowed(url));
    capWholeReply(request);
    request->setResponseCallback(this, httpresponse_selector(HttpVisit::onHttpRequestCompleted));
    // Read back for the log only, for example "version_get".
    request->setTag(tag + "_" + method);
    network::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void HttpVisit::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    log("HttpVisit----onHttpRequestCompleted");
    // Copied first, because sendNext below can start another request on this same object and
    // overwrite mTag.
    const std::string tag = mTag;
    // Freeing the queue before the body is handled lets the next request go out whether this one
    // failed or not. _owner is null once the client is gone.
    if (_owner) {
        _owner->mBusy = false;
        _owner->sendNext();
    }
    if (!response) {
        outlet::httpVisitFail(tag);
        return;
    }
    const std::string& requestTag = response->getHttpRequest()->getTag();
    if (!requestTag.empty()) log("%s completed", requestTag.c_str());
    log("response code: %d", static_cast<int>(response->getResponseCode()));
    if (!response->isSucceeded()) {
        log("response failed");
        log("error buffer: %s", response->getErrorBuffer().c_str());
        outlet::httpVisitFail(tag);
        return;
    }
    const std::vector<char>& bytes = *response->getResponseData();
    const std::string body(bytes.begin(), bytes.end());
    // The prefix is cut off, so "js_login" reaches the scripts as "login". Script and sign replies
    // get the body unchecked, even an empty one; the other tags need usable JSON.
    if (tag.rfind(kScriptTagPrefix, 0) == 0) {
        outlet::httpResultForjs(tag.substr(std::char_traits<char>::length(kScriptTagPrefix)), body);
    } else if (stringEquals(tag, "sign")) {
        outlet::httpSignResult(body);
    } else if (isUsableJson(body)) {
        handleData(tag, body);
    } else {
        log("error json");
        outlet::httpVisitFail(tag);
    }
}

void HttpVisit::handleData(const std::string& tag, const std::string& json) {
    log("handleData==%s", tag.c_str());
    // Other tags end here with nothing but the log line.
    if (stringEquals(tag, "version") && _owner) _owner->handleVersion(json);
}

WebHttpClient* WebHttpClient::create() {
    auto* client = new WebHttpClient();
    // The client holds the reference from new until its destructor. The visit points back with a
    // plain pointer, so the two do not keep each other alive.
    client->mVisit = new HttpVisit(client);
    client->autorelease();
    return client;
}

WebHttpClient::~WebHttpClient() {
    if (mVisit) {
        // A visit kept alive elsewhere could still get a reply; without this step it would follow
        // a dangling _owner.
        mVisit->detachOwner();
        mVisit->release();
    }
}

void WebHttpClient::addRequest(const std::string& tag, const std::string& url, const std::string& method,
                               const std::string& data) {
    mRequests.pushBack(HttpReq::create(tag, url, method, data));
    sendNext();
}

// Called after each addition and each reply. Entries leave from the front, so requests go out in
// the order they were added.
void WebHttpClient::sendNext() {
    if (mBusy || mRequests.empty()) return;
    HttpReq* request = mRequests.front();
    // Keeps the entry alive once the queue has let go of it, since doRequest takes its strings by
    // reference.
    request->retain();
    mRequests.erase(0);
    // Set before doRequest, so an addRequest made meanwhile only queues.
    mBusy = true;
    mVisit->doRequest(request->tag, request->url, request->method, request->data);
    request->release();
}

void WebHttpClient::handleVersion(const std::string& json) {
    log("handleVersion");
    VersionData* data = VersionData::create();
    Vector<HallServer*> halls;
    VersionReplyShape shape;
    std::string why;
    GameLogic* logic = Global::getInstance()->mGameLogic;
    // Reading into local objects first means a bad reply leaves the halls and version data in
    // GameLogic as they were.
    if (!readVersionReply(json, data, &halls, &shape, &why)) {
        log("bad version reply: %s", why.c_str());
        outlet::httpVisitFail("version");
        return;
    }
    log("state==%d", data->state);
    log("clientVersion==%s", data->clientVersion.c_str());
    log("resVersion==%s", data->resVersion.c_str());
    log("msg==%s", data->msg.c_str());
    log("halllen==%d", static_cast<int>(halls.size()));
    log("reslen==%d", static_cast<int>(data->res.size()));
    if (shape.portalCount >= 0) log("purlslen==%d", shape.portalCount);
    if (shape.hasUpload) {
        log("uploadVersion==%s", data->uploadVersion.c_str());
        log("forceUploadVersion==%s", data->forceUploadVersion.c_str());
    } else {
        log(" no client upload ");
    }
    // Without a GameLogic the reply is only logged.
    if (!logic) return;
    logic->mHallList = halls;
    logic->setVersionData(data);
    // Raised last, when the halls and the data are already in place.
    logic->mVersionReceived = true;
}

} // namespace kite::app
