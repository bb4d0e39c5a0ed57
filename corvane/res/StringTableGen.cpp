// Build-time generator of the compiled-in string table:
//   corvane_stringgen <output.cpp> <symbol> <source.tsv>...
// Fails (exit 1, message on standard error) on a malformed line or an id given two different texts.

#include "corvane/res/StringTableSource.h"
#include "platform/base/AtomicFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output.cpp> <symbol> <source.tsv>...\n", argv[0]);
        return 2;
    }
    corvane::res::TextMap texts;
    for (int i = 3; i < argc; ++i) {
        std::string content;
        std::string error;
        if (!corvane::readWholeFile(argv[i], content, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
        if (!corvane::res::addSource(content, argv[i], texts, error)) {
            std::fprintf(stderr, "string table: %s\n", error.c_str());
            return 1;
        }
    }
    std::string error;
    if (!corvane::writeFileAtomically(argv[1], corvane::res::emitTable(texts, argv[2]), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
