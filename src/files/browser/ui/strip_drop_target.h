#pragma once
// Files dropped on the strip open as the main window opens them; while the strip's own file drag
// runs, its drops are refused, so that dragging its cells about opens nothing twice.

class QWidget;

// Watches the drops on target for as long as it lives; selfDrag must outlive it too.
void WatchStripDrops(QWidget* target, const bool& selfDrag);
