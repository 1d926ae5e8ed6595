#include "app/WebHttpClient.h"

namespace kite::app {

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

void HttpVisit::doRequest(const std::string&, const std::string&, const std::string&, const std::string&) {}
void HttpVisit::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse*) {}
void HttpVisit::handleData(const std::string&, const std::string&) {}

WebHttpClient* WebHttpClient::create() {
    auto* client = new WebHttpClient();
    client->mVisit = new HttpVisit(client);
    client->autorelease();
    return client;
}

WebHttpClient::~WebHttpClient() {
    if (mVisit) mVisit->release();
}

void WebHttpClient::addRequest(const std::string&, const std::string&, const std::string&,
                               const std::string&) {}
void WebHttpClient::sendNext() {}
void WebHttpClient::handleVersion(const std::string&) {}

} // namespace kite::app
