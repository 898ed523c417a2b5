#pragma once
// Telling the user at once that a per-user data file was damaged and set aside: a service the
// application offers through the module host once its window is up.

class QString;

class DamagedFileNotice {
public:
    virtual ~DamagedFileNotice() = default;
    virtual void Tell(const QString& keptAs) = 0;
};
