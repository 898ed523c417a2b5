#pragma once
// The layer dialogs: naming a layer or an object, choosing the current layer, choosing a layer to
// remove, and showing or hiding several layers at once.

#include <QDialog>

#include <optional>
#include <vector>

class CLayer;
class LayerSet;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

class CLayerNameDlg final : public QDialog {
public:
    enum class Mode { Object = 0, Layer = 1 };
    // Layer mode with a layer renames it on OK; without one (a new layer) and in object mode OK
    // only closes and the caller reads name().
    CLayerNameDlg(Mode mode, LayerSet* set, int layerIndex, const QString& name, QWidget* parent = nullptr);
    QString name() const { return name_; }
    QLineEdit& edit() const { return *edit_; }
    void accept() override;

private:
    Mode mode_;
    LayerSet* set_;
    int layerIndex_;
    QString name_;
    QLineEdit* edit_;
    QGroupBox* box_;
};

// The object-naming dialog: the new name, or none for Cancel.
std::optional<QString> AskObjectName(QWidget* owner, const QString& name);
// Whether to use a name that a layer or the background already has.
bool AskLayerSameName(QWidget* owner);

// Choosing a layer: the current-layer dialog lists the background first, the remove dialog only
// the layers.
class CLayerChoiceDlg final : public QDialog {
public:
    enum class Purpose { Current, Remove };
    CLayerChoiceDlg(Purpose purpose, const LayerSet& set, QWidget* parent = nullptr);
    // -1 for the background, no entry or no layer.
    int chosenIndex() const { return chosen_; }
    QComboBox& list() const { return *list_; }
    void accept() override;

private:
    Purpose purpose_;
    QComboBox* list_;
    int chosen_ = -1;
};

// Showing and hiding layers: a check box per layer on a working copy of the flags; the current
// layer's box never changes. OK writes every flag except the current layer's.
class CLayerManageDlg final : public QDialog {
public:
    CLayerManageDlg(LayerSet& set, QWidget* parent = nullptr);
    QTableWidget& table() const { return *table_; }
    const std::vector<bool>& flags() const { return flags_; }
    // A click on a row's box or a double click elsewhere in the row.
    void Toggle(int row);
    void accept() override;

private:
    void ShowRow(int row);

    LayerSet& set_;
    QTableWidget* table_;
    std::vector<bool> flags_;
};
