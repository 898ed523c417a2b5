#pragma once
// Dark- and flat-field correction: a capture of the frames the state word asks for, and the export
// and import of the correction data (.dfc and .ffc files). An import whose data does not fit the
// camera's current frames fails with 0x80070057 (invalid argument). Cameras without them fail
// (negative).

#include <filesystem>

class CameraFieldCorrection {
public:
    virtual ~CameraFieldCorrection() = default;

    virtual int StartDarkFieldCapture() { return -1; }
    virtual int StartFlatFieldCapture() { return -1; }
    virtual int ExportDarkField(const std::filesystem::path&) { return -1; }
    virtual int ImportDarkField(const std::filesystem::path&) { return -1; }
    virtual int ExportFlatField(const std::filesystem::path&) { return -1; }
    virtual int ImportFlatField(const std::filesystem::path&) { return -1; }
};
