#pragma once
// The drawing tools behind the input service: finds the view's layer set, gives it a current layer
// before a drawing tool's first press and forwards the input to the process-wide tools.

#include "measure/model/measure_tool_input.h"

class ToolInputService final : public MeasureToolInput {
public:
    int DrawType() const override;
    void SetDrawType(int drawType) override;
    void StartObjectType(const std::string& typeGuid) override;
    std::string ObjectType() const override;
    bool Press(QObject* view, Qt::MouseButton button, QPoint client, unsigned flags) override;
    bool Move(QObject* view, QPoint client, unsigned flags, bool leftHeld) override;
    bool Release(QObject* view, Qt::MouseButton button) override;
    bool Key(QObject* view, int key, int repeat, unsigned flags) override;
    Qt::CursorShape Cursor() const override;
    QRect Band() const override;
};
