#pragma once
// The files the program ships and reads, each as the running program finds it: beside itself or
// beside its folder in the build folder, in <prefix>/share/scope once installed. Both
// configurations must find every one of them (the smoke tests read this list from the report).

#include <QString>

#include <vector>

struct ShippedFile {
    QString what; // one word: "configuration", "dye-list", ...
    QString path; // where the program finds it; empty when it finds none
};

// The shipped files the running program needs, in a fixed order. A release's update key is left
// out: only a release ships one.
std::vector<ShippedFile> FindShippedFiles();
