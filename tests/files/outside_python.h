#pragma once
// Runs short Python scripts as the outside writer or reader of a file. Debian's python3 is looked for
// beside the one on the PATH, since only it has the distribution's modules (numpy, astropy).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace outside {

// The first Python that imports every module named (space separated); empty when none does.
inline std::string PythonWith(const std::string& modules) {
    std::string imports = "import sys";
    std::string rest = modules;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        imports += "; import " + rest.substr(0, space);
        rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    }
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c '" + imports + "' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
            return python;
    }
    return {};
}

// Writes the script into the folder and runs it there with the arguments; true when it exits 0.
inline bool RunPython(const std::string& python, const std::filesystem::path& folder,
                      const std::string& script, const std::string& arguments = {}) {
    const std::filesystem::path file = folder / "outside.py";
    std::ofstream(file) << script;
    const std::string command =
        "cd '" + folder.string() + "' && " + python + " '" + file.string() + "' " + arguments;
    return std::system(command.c_str()) == 0;
}

} // namespace outside
