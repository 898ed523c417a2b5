#include "camera/target_file.h"

#include <QString>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<QString> names;
    if (ReadTargetBytes({data, size}, &names) && TargetFileBytes(names).size() > qsizetype(size))
        __builtin_trap(); // a file that reads whole is never shorter than its own rewrite
    return 0;
}
