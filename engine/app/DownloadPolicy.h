#pragma once

#include "base/Ref.h"

#include <functional>
#include <string>

namespace kite::network {
class HttpRequest;
} // namespace kite::network

namespace kite::app {

// Whether code (the version reply, packs) may be fetched from the address: https, or http to a
// loopback host (127.0.0.1, ::1, localhost), or http anywhere when the device profile allows
// it. False with the reason in *why.
bool isCodeAddressAllowed(const std::string& url, std::string* why = nullptr);
// Whether a code transfer from the address may follow redirects: from https (they stay on
// https), or anywhere when the profile allows http; a plain-http loopback transfer follows none,
// so it cannot be led to another host.
bool codeRedirectsAllowed(const std::string& url);

// Whether payment traffic (the order service) may go to the address: https, or http to a
// loopback host, whatever the profile allows for downloads. False with the reason in *why.
bool isPaymentAddressAllowed(const std::string& url, std::string* why = nullptr);
// Whether a transfer from the address may follow redirects without leaving https.
bool isHttpsAddress(const std::string& url);

// For a request whose reply the app reads whole: its body may be at most the profile's
// reply-max-bytes; a longer one ends the transfer as it arrives and fails the request.
void capWholeReply(network::HttpRequest* request);

// Runs the work from the main loop, as a transfer's callback would run, with a reference to
// keep held until then (a refused address fails this way).
void postFromMainLoop(Ref* keep, std::function<void()> work);

// A plain file name: 1 to 255 bytes of [A-Za-z0-9._-], neither "." nor "..".
bool isPlainFileName(const std::string& name);

} // namespace kite::app
