#pragma once
// Measure > Calibrate...: a two-point calibration. The view draws a line whose ends the user drags
// onto a feature of known size; the dialog takes the real length and its unit, shows the resulting
// pixels per metre and, at OK, adds it under a name to the magnification list as the current entry.
// The dialog is modeless; the view hears it through its signals.

#include <QDialog>
#include <QPointF>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class CCalibrateDlg : public QDialog {
    Q_OBJECT
public:
    // canApply: the window holds a still image that Apply and OK calibrate.
    CCalibrateDlg(bool canApply, QWidget* parent = nullptr);

    // The line's ends in image pixels, after the view placed or the user moved them.
    void SetEndPoints(QPointF first, QPointF second);
    // What the view writes beside the line: "400.000 px, 0.100 mm".
    QString LineLabel() const;
    // Pixels per metre of the line and the typed length, or -1 with the reason in the result box.
    double ComputeCalibration(QString* unitAbbreviation, bool focus);
    // OK's steps; true when the dialog may close.
    bool Accept();
    void Apply();

    QComboBox* nameBox() const { return name_; }
    QLineEdit* lengthBox() const { return length_; }
    QComboBox* unitBox() const { return units_; }
    QLineEdit* distanceBox() const { return distance_; }
    QLineEdit* resultBox() const { return result_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* applyButton() const { return apply_; }
    double accepted() const { return accepted_; }

    std::function<void(const QString&)> showError;

signals:
    // The line's label or end style changed: the view repaints.
    void lineChanged();
    // Apply or OK calibrates the still image.
    void calibrate(double pixelsPerMetre);
    // OK changed the magnification list (a new current entry).
    void magnificationAdded();

private:
    void Recompute();
    void Refuse(QWidget* box, const QString& text);

    bool canApply_;
    double distance_px_ = 0;
    double accepted_ = -1;
    QComboBox* name_;
    QLineEdit* length_;
    QComboBox* units_;
    QLineEdit* distance_;
    QLineEdit* result_;
    QToolButton* endPoint_;
    QPushButton* ok_;
    QPushButton* apply_;
};
