/*
 * Holds the single identity object that Identity() exposes as const.
 */
#include "config/app_identity.h"

AppIdentity& MutableAppIdentity() {
    static AppIdentity identity;
    return identity;
}
