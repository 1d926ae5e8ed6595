// kite_pack <folder> <out.zip>: zips a resource pack folder (folders listed before their files).
#include "app/embedded/PackZipWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kite_pack <folder> <out.zip>\n");
        return 2;
    }
    std::string error;
    if (!kite::app::PackZipWriter::writeFolder(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "kite_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
