#pragma once
// The drawing tools' module: offers the tools' input to the image views and their drawing window to
// the main window, gives the tools their beep, removal question and text dialog, and registers the
// z-order commands of Layer > Arrangement, Measure > Custom and the measurement options sheet, and
// takes the measurement events the main window follows (unit changes, the property pane).

#include "measure/model/tool_input_service.h"
#include "platform/measure_drawing.h"
#include "platform/module_host.h"

#include <QObject>

#include <memory>

class MeasureToolsModule final : public Module {
public:
    MeasureToolsModule();
    ~MeasureToolsModule() override;
    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    class Drawing final : public MeasureDrawing {
    public:
        QWidget* DrawingWindow() override;
        void CancelToolShapes() override;
    };
    ToolInputService input_;
    Drawing drawing_;
    // The main window's route of the measurement events; its end disconnects it.
    std::unique_ptr<QObject> mainWindowRoute_;
};
