/*
 * Manages what a request owns: its copy of the body and its reference to the callback target.
 */
#include "network/HttpRequest.h"

namespace kite::network {

HttpRequest::~HttpRequest() {
    if (_target) _target->release();
}

void HttpRequest::setRequestData(const char* data, size_t length) {
    // Null data gives an empty body whatever the length.
    _requestData.assign(data, data + (data ? length : 0));
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // Retained before the old one is released, so setting the same target again cannot destroy it.
    if (target) target->retain();
    if (_target) _target->release();
    _target = target;
    _selector = selector;
}

} // namespace kite::network
