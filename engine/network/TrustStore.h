#pragma once

#include <memory>
#include <string>

struct x509_store_st;

namespace kite::network {

// The certificates wss:// peers are verified against: the CA bundle at `path`, read once and
// shared by every connection's TLS context (each keeps its own reference); read again when the
// file at the path is another one or was changed. Null when the file cannot be read or holds no
// certificate. Any thread.
std::shared_ptr<x509_store_st> sharedTrustStore(const std::string& path);

} // namespace kite::network
