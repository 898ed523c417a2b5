#pragma once
// The user-interface side of the background save queue: the warning for a file a writer could not
// write (writers only emit the failure; the box opens here, on the user-interface thread), and the
// notice shown while the queue drains at exit.

#include <QObject>

#include <cstddef>
#include <functional>

// Receives the writers' failure messages; made at start-up, it outlives the main window so that
// failures during the exit drain are still told.
class SaveFailureSink : public QObject {
    Q_OBJECT
public:
    SaveFailureSink();

private:
    void OnSaveFailed(const QString& path, int writeError);
};

// Writes every waiting frame before the program ends, showing how many are left while that lasts.
// notice replaces the shown notice for tests (called with 0 at the end).
void DrainSaveQueueWithNotice(const std::function<void(std::size_t unfinished)>& notice = {});
