#pragma once
// The identity and mode the configuration file sets once at start-up; read everywhere after.

#include <QByteArray>
#include <QString>

#include <vector>

struct ExmlDevice {
    QString pidvid; // fragment of a device path, matched as a substring
    QString name;   // display name for a matching device; empty when none
    bool trigger = false;
    bool stillmatch = false;
    bool fbs = false;
    bool nxp = false;
    bool sam = false;
    bool retry = false;
};

struct AppIdentity {
    QString productName;
    QString displayName;
    QString companyName;
    QString versionPrefix;
    QString versionText;
    QString linkAddress;
    QString linkText;
    QString telephone;
    QString email;
    QString productTrademark;
    QString companyTrademark;
    QString cameraSideBar;
    QString usbSdkFile;
    QByteArray usbSdkPrefix;
    QString networkSdkFile;
    QString updateSource; // kvrenew
    bool astronomyMode = false;
    bool networkCameras = false;
    bool rtpOverRtsp = false;
    bool showCompanyOnMainWindow = false;
    bool showAppDisplayOnMainWindow = false;
    int defaultUiStyle = 0;
    std::vector<ExmlDevice> devices;
};

// The process-wide identity; filled by start-up, read-only afterwards.
AppIdentity& MutableAppIdentity();
inline const AppIdentity& Identity() {
    return MutableAppIdentity();
}
