#pragma once
// The video overlay sheet: the text-stamp page and the marker page. Each page's Apply writes its
// settings, hands the capture library its marker record and tells the main window, which passes it
// on to the live camera window. The text page is also the preferences' "Overlay Text" page.

#include "camera/overlay_records.h"
#include "controls/ui/option_page.h"

#include <QDialog>
#include <QWidget>

#include <array>

class CColorButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QStackedWidget;

class CMarkerGeoPage final : public QWidget {
    Q_OBJECT
public:
    explicit CMarkerGeoPage(QWidget* parent = nullptr);
    void Apply();
    const MarkerGeoRecord& record() const { return record_; }

private:
    void UpdateControls();

    MarkerGeoRecord record_;
    QComboBox* type_;
    std::array<QSpinBox*, 4> sizes_{};
    std::array<QLabel*, 4> sizeLabels_{};
    std::array<QSpinBox*, 2> offsets_{};
    std::array<QLabel*, 2> offsetLabels_{};
    QSpinBox* rotation_;
    QLabel* rotationLabel_;
    QCheckBox* scale_;
    CColorButton* colour_;
};

class CMarkerTxtPage final : public COptionPage {
    Q_OBJECT
public:
    // In astronomy mode the page has no scale-bar controls.
    explicit CMarkerTxtPage(bool astronomy, QWidget* parent = nullptr);
    void Apply();
    bool OnApply() override {
        Apply();
        return true;
    }
    const MarkerTxtRecord& record() const { return record_; }

private:
    void UpdateEnabling();

    bool astronomy_;
    MarkerTxtRecord record_;
    QComboBox* position_;
    QComboBox* fontSize_;
    QComboBox* weight_;
    QComboBox* background_;
    QComboBox* date_;
    CColorButton* dateColour_;
    QCheckBox* showScale_ = nullptr;
    QComboBox* scaleSize_ = nullptr;
    CColorButton* scaleColour_ = nullptr;
    QCheckBox* magnification_ = nullptr;
    QCheckBox* clarity_;
    CColorButton* clarityColour_;
};

class CVideoOverlaySheet final : public QDialog {
    Q_OBJECT
public:
    explicit CVideoOverlaySheet(bool astronomy, QWidget* parent = nullptr);
    CMarkerTxtPage* textPage() const { return text_; }
    CMarkerGeoPage* markerPage() const { return marker_; }
    QListWidget* navigation() const { return list_; }
    // Applies both pages (OK and Apply).
    void ApplyPages();

private:
    QListWidget* list_;
    QStackedWidget* stack_;
    CMarkerTxtPage* text_;
    CMarkerGeoPage* marker_;
};

class ModuleHost;
// Camera > Video Overlay... and the "Overlay Text" page of the preferences.
void RegisterVideoOverlay(ModuleHost& host);
