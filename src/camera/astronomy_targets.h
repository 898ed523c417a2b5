#pragma once
// The astronomy target list (astronomy mode), a service the camera module offers through the module
// host: the names the target box offers in the user's order, and taking an edited list, which is
// stored and refills the box when it differs.

#include <QString>

#include <vector>

class AstronomyTargets {
public:
    virtual ~AstronomyTargets() = default;
    virtual std::vector<QString> Names() = 0;
    virtual void Apply(const std::vector<QString>& names) = 0;
};
