// Writes every model of the game's data set into the folder named on the command line: the seeds
// of the model fuzz target.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "models.h"
#include "platform/os/files.h"
#include "xfile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const makedata::ModelFile& m : makedata::ModelFiles()) {
        makedata::Mesh mesh;
        m.build(mesh);
        std::string name = m.file;
        std::replace(name.begin(), name.end(), '.', '_');
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name = "block" + name;
        std::string error;
        if (!os::WriteFileAtomic(std::string(argv[1]) + "/" + m.file, makedata::WriteXFile(mesh, name), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
