#include "view/ui/full_screen.h"

// The views have no full-screen mode yet: none ever shows full screen.
bool IsFullScreen() {
    return false;
}
