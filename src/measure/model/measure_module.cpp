/*
 * Hooks the measurement model into the program's start and exit by registering services and steps
 * with the host. Start itself loads nothing; the work happens when the host runs the registered
 * steps. The magnification steps share the damaged-file snapshot, taken at start and compared at
 * exit.
 */
#include "measure/model/measure_module.h"

#include "measure/model/layer_set.h"
#include "measure/model/length_unit_menu.h"
#include "measure/model/magnification_file.h"
#include "measure/model/magnification_sync.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/unit_file.h"
#include "measure/model/user_files.h"

MeasureModule::MeasureModule(std::unique_ptr<LengthUnitMenu> unitMenu) : unitMenu_(std::move(unitMenu)) {}

MeasureModule::~MeasureModule() = default;

void MeasureModule::Start(ModuleHost& host) {
    host.Offer<LengthUnitMenu>(unitMenu_.get());
    host.Offer<MeasureEvents>(&TheMeasureEvents());
    host.Offer<UnitBoxSource>(&unitBox_);
    // The result of InitMeasureModule is dropped, so start-up goes on with built-in defaults when
    // no settings key can be opened.
    host.AddStartupStep(StartupStep::MeasureModule, [] {
        InitMeasureModule();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::MeasureSettings, [] {
        SaveLengthUnits();
        SaveMeasureSettings();
    });
    // The magnification table: read before the main window shows its list, written back at exit.
    host.AddStartupStep(StartupStep::Magnification, [this] {
        const QString path = MagnificationFilePath();
        damagedSnapshot_.clear();
        if (LoadMagnifications(&Magnifications(), path) == MagnificationLoad::Damaged)
            damagedSnapshot_ = SerializeMagnificationFile(Magnifications());
        // Keeps the table as loaded, as the base that the merge at exit receives beside the
        // current one.
        MagnificationsOnDisk() = Magnifications();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::Magnification, [this] {
        const std::vector<std::uint8_t> bytes = SerializeMagnificationFile(Magnifications());
        // Equal bytes mean the table has not changed since the damaged file was read, so nothing
        // is stored.
        if (!damagedSnapshot_.empty() && bytes == damagedSnapshot_)
            return;
        // Merged with what other running instances wrote meanwhile, not written over it.
        const QString path = MagnificationFilePath();
        if (!StoreMagnificationsMerged(&Magnifications(), &MagnificationsOnDisk(), path))
            ShowFileError("ids_errorfile", path);
    });
}
