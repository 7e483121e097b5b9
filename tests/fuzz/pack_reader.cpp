// A pack file of any bytes: the directory walk, then reads of the names found in it.
#include "engine/file/File.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("pack", 0);
    if (fd < 0) {
        return 0;
    }
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    packOpen(path.c_str());

    // Names are zero-ended runs in the input; try each, with and without a ".zz" ending.
    std::vector<std::string> names;
    std::string run;
    for (size_t i = 0; i < size && names.size() < 64; ++i) {
        if (data[i] == 0) {
            if (!run.empty()) {
                names.push_back(run);
                if (run.size() > 3 && run.compare(run.size() - 3, 3, ".zz") == 0) {
                    names.push_back(run.substr(0, run.size() - 3));
                }
            }
            run.clear();
        } else if (run.size() < 1024) {
            run.push_back(static_cast<char>(data[i]));
        }
    }
    for (const std::string& name : names) {
        unsigned char* first = nullptr;
        unsigned char* second = nullptr;
        int a = packReadFile(name.c_str(), &first);
        int b = packReadFile(name.c_str(), &second);
        if (a > 0 && b > 0) {
            volatile unsigned char sum = first[a - 1] + second[b - 1];
            (void)sum;
        }
        fileFree(first);
        fileFree(second);
    }
    packCloseAll();
    close(fd);
    return 0;
}
