#pragma once
// The image windows as the application wires them to the main window: their factories, the zoom
// box and fit zoom, the rulers' units, the playback bar's icons, and the measurement events that
// reach a window's view. RegisterImageWindows and PasteAsNewFile are declared with the application
// object (main/scope_app.h).

class CMainFrame;
class QObject;
class QWidget;

// Sends the message to every window of the tree, the root last.
void SendToWindowTree(QWidget* root, int message, long long wParam);
// Hands a measurement event to the view of the image window it belongs to; the window is compared,
// never trusted. False when no open window has that view.
bool DeliverMeasureEventToView(CMainFrame& frame, QObject* view, int code);
