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
    qint64 startupMs = -1; // from the process's start to the main window shown
};
SmokeCamera& SmokeCameraRun();

// Records the time from the process's start to now, when the main window has been shown.
void NoteMainWindowShown();
// Writes report.txt (the idle window, and where each shipped file was found) and mainwindow.png
// of the idle window into the folder.
void WriteSmokeReport(CMainFrame& frame, const QString& dir);
// Adds what the camera run found to the report written before it.
void AppendSmokeCameraLines(const QString& dir);
// Every simulated camera through its Camera menu entry in turn (the time to its first frame and the
// frames of the following second), with Capture Image once the first one's live window has frames;
// what came of it goes into SmokeCameraRun().
void StartSmokeCameraRun(CMainFrame& frame);
