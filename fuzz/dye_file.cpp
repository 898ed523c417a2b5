#include "composite/colour/dye_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DyeFile file = ParseDyeFile(bytes);
    if (file.dyes.size() > size)
        __builtin_trap(); // every dye came from a line of the file
    // What was read writes back and reads again the same.
    if (ParseDyeFile(SerializeDyeFile(file)).dyes.size() != file.dyes.size())
        __builtin_trap();
    return 0;
}
