#pragma once
// Batch Save as a service: the main window's Close All question offers it ("save all, then close")
// and the file subsystem that can save image windows answers it.

#include <vector>

class QMdiSubWindow;

class BatchSaveService {
public:
    virtual ~BatchSaveService() = default;
    // Saves the windows' images; true when afterwards none of them needs saving.
    virtual bool SaveWindows(const std::vector<QMdiSubWindow*>& windows) = 0;
};
