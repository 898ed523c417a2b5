/*
 * Connects the layer commands to their dialogs and applies the answers to the active layer set.
 * Each command has one callback that acts and one that reports whether it is enabled; both look up
 * the active set when they run, so nothing is bound to the set that was active at registration.
 * Since exec() runs an event loop of its own, the commands that change the set after the dialog
 * has closed first check that the same set is still active.
 */
#include "measure/panes/properties/ui/layer_commands.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/ui/layer_dialogs.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

#include <QApplication>

namespace {

// May still return null when no window is active; the dialog then has no parent.
QWidget* MainWindow() {
    ModuleHost* host = ActiveModuleHost();
    QWidget* window = host ? host->Window().Widget() : nullptr;
    return window ? window : QApplication::activeWindow();
}

CommandState EnabledWhen(bool enabled) {
    CommandState state;
    state.enabled = enabled;
    return state;
}

} // namespace

bool PromptNewLayer(QWidget* owner) {
    LayerSet* set = ActiveLayerSet();
    if (!set)
        return false;
    // The null set and index -1 make the dialog a plain question: its accept() renames nothing,
    // and the layer is added below.
    CLayerNameDlg dialog(CLayerNameDlg::Mode::Layer, nullptr, -1, QString(), owner);
    if (dialog.exec() != QDialog::Accepted || ActiveLayerSet() != set)
        return false;
    return AddNamedLayer(*set, dialog.name(), [owner] { return AskLayerSameName(owner); });
}

bool PromptRenameLayer(LayerSet& set, QWidget* owner, int index) {
    if (index < 0 || index >= int(set.layers().size()))
        return false;
    CLayerNameDlg dialog(CLayerNameDlg::Mode::Layer, &set, index, QString(), owner);
    // The renaming is done inside the dialog's accept(), so the result only tells whether OK was
    // pressed.
    return dialog.exec() == QDialog::Accepted;
}

void RegisterLayerCommands(ModuleHost& host) {
    auto hasSet = [] { return EnabledWhen(ActiveLayerSet() != nullptr); };
    // Remove, Current and Show/Hide choose among the layers: without one there is nothing to choose.
    auto hasLayer = [] {
        const LayerSet* set = ActiveLayerSet();
        return EnabledWhen(set && !set->layers().empty());
    };
    host.AddCommand({cmd::ID_LAYER_NEW, [] { PromptNewLayer(MainWindow()); }, hasSet});
    host.AddCommand({cmd::ID_LAYER_RENAME,
                     [] {
                         if (LayerSet* set = ActiveLayerSet())
                             PromptRenameLayer(*set, MainWindow(), set->currentIndex());
                     },
                     [] {
                         // With the background current there is no layer to rename, so a set alone
                         // is not enough here.
                         const LayerSet* set = ActiveLayerSet();
                         return EnabledWhen(set && set->currentLayer());
                     }});
    host.AddCommand({cmd::ID_LAYER_REMOVE,
                     [] {
                         LayerSet* set = ActiveLayerSet();
                         if (!set)
                             return;
                         CLayerChoiceDlg dialog(CLayerChoiceDlg::Purpose::Remove, *set, MainWindow());
                         // If the active set changed while the dialog was open, the chosen index
                         // belongs to another set and is dropped.
                         if (dialog.exec() == QDialog::Accepted && ActiveLayerSet() == set)
                             set->RemoveLayer(dialog.chosenIndex());
                     },
                     hasLayer});
    host.AddCommand({cmd::ID_LAYER_CURRENT,
                     [] {
                         LayerSet* set = ActiveLayerSet();
                         if (!set)
                             return;
                         CLayerChoiceDlg dialog(CLayerChoiceDlg::Purpose::Current, *set, MainWindow());
                         // The chosen index is already a layer index, with -1 for the background,
                         // so it is passed on without a shift.
                         if (dialog.exec() == QDialog::Accepted && ActiveLayerSet() == set)
                             set->SetCurrentLayer(dialog.chosenIndex());
                     },
                     hasLayer});
    host.AddCommand({cmd::ID_LAYER_SHOW_HIDE,
                     [] {
                         if (LayerSet* set = ActiveLayerSet()) {
                             // The dialog writes the flags to the set in its own accept(), so the
                             // result of exec() is not needed.
                             CLayerManageDlg dialog(*set, MainWindow());
                             dialog.exec();
                         }
                     },
                     hasLayer});
}
