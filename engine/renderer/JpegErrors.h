#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kite {

// libjpeg's error manager with a jump back to the caller's setjmp.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] inline void jpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// The codecs log nothing.
inline void jpegOutputMessage(j_common_ptr) {}

} // namespace kite
