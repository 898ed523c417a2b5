/*
 * Connects the measurement side panes, object dialogs and options page to the module host. Start
 * offers this object under three interfaces and registers the layer commands, after which callers
 * reach the create, colour and ask methods through those interfaces; Stop withdraws the offers.
 * The ask methods take a pointer that supplies the initial value and receives the result, and they
 * write to it only when the dialog was accepted. host_ is set between Start and Stop only.
 */
#include "measure/panes/properties/ui/properties_module.h"

#include "measure/objects/shape.h"
#include "measure/panes/custom_calculation_runner.h"
#include "measure/panes/properties/ui/layer_commands.h"
#include "measure/panes/properties/ui/layer_dialogs.h"
#include "measure/panes/properties/ui/layer_pane.h"
#include "measure/panes/properties/ui/object_defaults_page.h"
#include "measure/panes/properties/ui/object_dialogs.h"
#include "measure/panes/properties/ui/property_list.h"
#include "measure/panes/properties/ui/property_pane.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {

using TB = ToolbarGroup;

// The layer pane's toolbar buttons.
constexpr CommandDeclaration kLayerPaneCommands[] = {
    {cmd::ID_LAYER_PANE_NEW, {"list-add"}},       {cmd::ID_LAYER_PANE_REMOVE, {"list-remove"}},
    {cmd::ID_LAYER_PANE_RENAME, {"edit-rename"}}, {cmd::ID_LAYER_PANE_SHOW_HIDE, {"view-visible"}},
    {cmd::ID_LAYER_PANE_CURRENT, {"checkmark"}},
};

// The Layer menu and the layer pane's commands; the other measurement modules join in at its groups.
constexpr MenuEntry kLayerMenus[] = {
    {kMenuBar, MenuGroup::BarLayer, 0, 0, MenuShown::Microscope, "mnu_layer"},
    {"mnu_layer", MenuGroup::LayerEntries, 10, cmd::ID_LAYER_NEW},
    {"mnu_layer", MenuGroup::LayerEntries, 20, cmd::ID_LAYER_REMOVE},
    {"mnu_layer", MenuGroup::LayerEntries, 30, cmd::ID_LAYER_CURRENT},
    {"mnu_layer", MenuGroup::LayerEntries, 40, cmd::ID_LAYER_SHOW_HIDE},
    {"mnu_layer", MenuGroup::LayerEntries, 50, cmd::ID_LAYER_RENAME},
};

// Falls back to the active window when there is no active host or its window has no widget. The
// result can still be null, which gives a dialog without a parent.
QWidget* DialogOwner() {
    ModuleHost* host = ActiveModuleHost();
    QWidget* window = host ? host->Window().Widget() : nullptr;
    return window ? window : QApplication::activeWindow();
}

QString AskCsvPath() {
    QString path = QFileDialog::getSaveFileName(DialogOwner(), QString(), QString(),
                                                QStringLiteral("CSV File (*.csv);;All Files (*)"));
    // A name without a suffix gets one, so "data" becomes "data.csv" while "data.txt" stays. A
    // cancelled dialog leaves the path empty, and it must stay so for the caller to notice.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    return path;
}

} // namespace

void MeasurePropertiesModule::Start(ModuleHost& host) {
    host_ = &host;
    host.Offer<MeasureSidePanes>(this);
    host.Offer<MeasureObjectDialogs>(this);
    host.Offer<ObjectPageSource>(this);
    RegisterLayerCommands(host);
    host.AddMenuTable(kLayerMenus);
    host.DeclareCommands(kLayerPaneCommands);
}

// Offering null takes back what Start offered. The check makes a Stop without a Start, or a second
// one, harmless.
void MeasurePropertiesModule::Stop() {
    if (host_) {
        host_->Offer<MeasureSidePanes>(nullptr);
        host_->Offer<MeasureObjectDialogs>(nullptr);
        host_->Offer<ObjectPageSource>(nullptr);
    }
    host_ = nullptr;
}

QWidget* MeasurePropertiesModule::CreateObjectPage(QWidget* parent) {
    return new CPropPage(parent);
}

// A null page or a widget of another class is ignored.
void MeasurePropertiesModule::ApplyObjectPage(QWidget* page) {
    if (auto* objects = qobject_cast<CPropPage*>(page))
        objects->OnApply();
}

QWidget* MeasurePropertiesModule::CreateLayerPane(QWidget* parent) {
    return new CLayerPane(parent);
}

QWidget* MeasurePropertiesModule::CreatePropertyPane(QWidget* parent) {
    auto* pane = new CPropertyPane(parent);
    PropertyListDialogs dialogs;
    dialogs.askName = [](QWidget* owner, const QString& name) { return AskObjectName(owner, name); };
    // This lambda and the calculation service below capture the module, so it has to outlive the
    // pane's use of them.
    dialogs.editObject = [this](Shape& shape) { return EditObject(shape); };
    dialogs.askCsvPath = AskCsvPath;
    dialogs.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    pane->list().SetDialogs(std::move(dialogs));
    // The runner is looked up at each call and not once here, so the pane can be created before
    // another module offers it. After Stop the lookup yields null.
    pane->list().SetCalculationService([this]() -> CustomCalculationRunner* {
        return host_ ? host_->Find<CustomCalculationRunner>() : nullptr;
    });
    return pane;
}

void MeasurePropertiesModule::ColourPanes(QWidget* layerPane, QWidget* propertyPane,
                                          const MeasurePaneColours& colours) {
    // CLayerPane has no Q_OBJECT macro, so qobject_cast can't be used on it as it is for the
    // options page. A pane that is null or of another class is skipped, and the other is still
    // coloured.
    if (auto* layers = dynamic_cast<CLayerPane*>(layerPane))
        ColourMeasureList(layers->list(), colours);
    if (auto* properties = dynamic_cast<CPropertyPane*>(propertyPane)) {
        CPropertyList& grid = properties->list();
        ColourMeasureList(grid, colours);
        grid.SetGroupColours(colours.line, colours.text);
        grid.viewport()->update();
    }
}

// `text` must not be null, as it is read before the dialog opens.
bool MeasurePropertiesModule::EditText(QString* text) {
    CTextDlg dialog(*text, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.text();
    return true;
}

// A length of 0 opens the dialog with an empty edit, as for a new scale bar.
bool MeasurePropertiesModule::AskScaleBarLength(double* metres) {
    CScalebarlenDlg dialog(*metres, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *metres = dialog.metres();
    return true;
}

bool MeasurePropertiesModule::AskScaleBarPixels(int* pixels) {
    CScalebarpxdlg dialog(*pixels, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *pixels = dialog.pixels();
    return true;
}

// The shape itself picks the dialog for its kind.
bool MeasurePropertiesModule::EditObject(Shape& shape) {
    return shape.ShowEditDialog();
}
