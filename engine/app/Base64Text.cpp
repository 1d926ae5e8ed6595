/*
 * Encodes bytes as Base64 text, copying the encoder's C buffer into a string before freeing it; a
 * null buffer gives an empty text.
 */
#include "app/AppHelpers.h"
#include "base/Base64.h"

#include <cstdlib>

namespace kite::app {

std::string base64Text(const std::string& bytes) {
    char* encoded = nullptr;
    const int length = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned>(bytes.size()), &encoded);
    std::string text = encoded ? std::string(encoded, static_cast<size_t>(length)) : std::string();
    std::free(encoded);
    return text;
}

} // namespace kite::app
