#pragma once

namespace kite {

// Decodes standard Base64 into a new malloc'd buffer stored in *out (the caller frees it) and
// returns the number of bytes decoded. Characters outside the alphabet are skipped; decoding
// stops at the first '='. A lone character left before the '=' is an error: messages go to
// standard error and standard output, *out becomes null and the result is 0.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Encodes `inLength` bytes as padded Base64 into a new malloc'd zero-terminated text stored
// in *out (the caller frees it); returns its length, or 0 with *out null when out of memory.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

} // namespace kite
