#pragma once
// The line-profile window's service for image windows: after a change of the picture or of the
// selected object a window asks for its profile to be taken again (only while the profile window is
// shown and shows that window).

class QObject;

class ProfilePlot {
public:
    virtual ~ProfilePlot() = default;
    virtual void RefreshProfile(QObject* window) = 0;
};
