#pragma once

#include <string>

namespace kite::bench {

// Writes a new self-signed certificate for 127.0.0.1 (its own CA) and its private key as PEM
// files; false when either could not be made or written.
bool writeSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath);

} // namespace kite::bench
