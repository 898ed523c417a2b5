#include "camera/camera_services.h"

#include "app/app_identity.h"
#include "camera/camera_list.h"

bool EnumerateCameras() {
    return Cameras().Enumerate(Identity().devices, true);
}
