#pragma once
// The smoke test's view of the running program (tests/smoke): a report of the idle window, a run of
// the first listed camera with a snapshot, and screenshots to look at.

#include <QString>
#include <QStringList>

class CMainFrame;

struct SmokeCamera {
    bool requested = false;
    bool done = false;
    QStringList lines;
};
SmokeCamera& SmokeCameraRun();

// Writes report.txt and mainwindow.png of the idle window into the folder.
void WriteSmokeReport(CMainFrame& frame, const QString& dir);
// Adds what the camera run found to the report written before it.
void AppendSmokeCameraLines(const QString& dir);
// The first listed camera through its Camera menu entry, then Capture Image once the live window has
// frames; what came of it goes into SmokeCameraRun().
void StartSmokeCameraRun(CMainFrame& frame);
