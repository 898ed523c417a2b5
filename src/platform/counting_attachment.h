#pragma once
// Whether counting holds an image window's picture, a service the counting commands offer through
// the module host: a count result or an open counting dialog keeps editing commands off the picture
// until it is dropped.

class QObject;

class CountingAttachment {
public:
    virtual ~CountingAttachment() = default;
    virtual bool HoldsPicture(const QObject* view) const = 0;
};
