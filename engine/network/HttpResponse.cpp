/*
 * Keeps the request alive for as long as its response exists; a null request is accepted.
 */
#include "network/HttpResponse.h"

#include "network/HttpRequest.h"

namespace kite::network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

} // namespace kite::network
