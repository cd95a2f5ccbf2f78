// make-data: writes the game's complete data set into a folder. The same sources always give
// the same bytes.
#include <cstdio>
#include <exception>
#include <string>

#include "data_set.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: make-data OUTPUT_DIR [SOURCE_DIR] [--contact-sheet PNG]\n");
        return 2;
    }
    makedata::Options options;
    options.output = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--contact-sheet=", 0) == 0) {
            options.contactSheet = arg.substr(16);
        } else {
            options.source = arg;
        }
    }
    try {
        makedata::MakeDataSet(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-data: %s\n", e.what());
        return 1;
    }
    return 0;
}
