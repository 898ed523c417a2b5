#pragma once
// A live image view shown full screen: the view leaves its window for a top-level window over the
// screen of the main window, which hides (its floating toolbars and panes with it); Esc, the same
// command, a double click or closing the full-screen window bring it back with the zoom and scroll
// position it had. The camera refuses stills meanwhile.

class CScopeView;

// Whether a view shows full screen (only one can).
bool IsFullScreen();
CScopeView* FullScreenView();
// Full screen is offered on live views with a camera, and to leave on the view that shows it.
bool CanToggleFullScreen(const CScopeView& view);
// Enters full screen with the view, or leaves it when the view shows full screen.
void ToggleFullScreen(CScopeView& view);
// The view goes while full screen: the main window comes back.
void ForgetFullScreen(CScopeView& view);
