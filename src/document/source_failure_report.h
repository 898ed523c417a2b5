#pragma once
// Shows why a camera or video source could not start: a service the camera module offers through
// the module host, used by whoever starts a source.

class QString;

class SourceFailureReport {
public:
    virtual ~SourceFailureReport() = default;
    virtual void ShowSourceFailure(const QString& text) = 0;
};
