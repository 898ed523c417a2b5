#pragma once
// Keeps the desktop from blanking the screen or going idle (and so from suspending the machine)
// while the camera records or takes a time lapse: the freedesktop screen saver's Inhibit on the
// session bus, released with UnInhibit. Without a session bus, or without a service that answers,
// nothing is held and nothing fails.

#include <QDBusConnection>
#include <QString>

#include <optional>

class SleepInhibitor {
public:
    // The session bus unless the caller names another connection (tests use a private bus).
    SleepInhibitor();
    explicit SleepInhibitor(const QDBusConnection& bus);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Holds the inhibition while `on`, releases it otherwise; repeated calls change nothing.
    void Hold(bool on);
    bool holding() const { return cookie_.has_value(); }

private:
    QDBusConnection bus_;
    std::optional<quint32> cookie_;
};

// The program's one inhibitor, on the session bus.
SleepInhibitor& AppSleepInhibitor();
