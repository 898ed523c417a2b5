#pragma once
// The measurement tools' input, a service the measurement tools offer through the module host: an
// image view in Measure mode hands its mouse and key input here (window coordinates of the view,
// key flags 4 Shift and 8 Ctrl) and shows the cursor and rubber band the tools ask for. The tool
// commands choose the current draw type, one for every view.

#include <QPoint>
#include <QRect>
#include <Qt>

#include <string>

class QObject;

class MeasureToolInput {
public:
    virtual ~MeasureToolInput() = default;
    virtual int DrawType() const = 0;
    virtual void SetDrawType(int drawType) = 0;
    // The composite tool for the user-defined object type with this identifier, and the type it
    // draws (empty when another tool is current).
    virtual void StartObjectType(const std::string& typeGuid) = 0;
    virtual std::string ObjectType() const = 0;
    // Each returns true when a tool used the input.
    virtual bool Press(QObject* view, Qt::MouseButton button, QPoint client, unsigned flags) = 0;
    virtual bool Move(QObject* view, QPoint client, unsigned flags, bool leftHeld) = 0;
    virtual bool Release(QObject* view, Qt::MouseButton button) = 0;
    virtual bool Key(QObject* view, int key, int repeat, unsigned flags) = 0;
    virtual Qt::CursorShape Cursor() const = 0;
    // The select tool's rubber band in the view's window coordinates; empty when none.
    virtual QRect Band() const = 0;
};
