#pragma once
// What the application wires into the main window's toolbar: the boxes' unit, magnification and
// target tables and the zoom of image windows.

// Offers the toolbar boxes' tables through the module host.
void InstallToolbarBoxSource();
