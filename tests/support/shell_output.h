#pragma once
// What a shell command printed on its standard output (checks against outside tools read their
// answers through it); empty when it could not be started.

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

} // namespace testsupport
