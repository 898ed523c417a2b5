#pragma once
// The base of every camera dialog the side bar hosts: the camera context, a width-following layout
// of anchored controls (the side bar's width changes while the dialogs keep their height), the
// translation of its texts, and the notices through which the side bar tells every dialog that the
// camera, the activity state or the settings changed. Controls carry their id as objectName.

#include "camera/camera_context.h"

#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QKeyEvent;

// How an anchored control follows the dialog's width; each control has exactly one.
enum class Anchor : int {
    None = 0,
    Stretch = 1,         // grows with the width
    Right = 2,           // moves with the right edge
    Center = 4,          // stays centred
    LeftHalf = 32,       // left of a pair sharing the width
    RightHalf = 64,      // right of a pair sharing the width
    RightOfCentre = 128, // follows the right edge, never left of the centre
    RightFixed = 256,    // moves with the right edge, keeping its size
};

struct AnchorEntry {
    int controlId = 0;
    Anchor anchor = Anchor::None;
    QRect layoutRect; // the control's place at layout time; empty before
};

class CCameraBaseDlg : public QWidget {
    Q_OBJECT
public:
    explicit CCameraBaseDlg(const CameraContext& context, QWidget* parent = nullptr);
    ~CCameraBaseDlg() override;

    // Translates the texts (nullptr: the dialog keeps its own), measures the anchored controls and
    // reads the camera.
    void InitDialogLayout(const char* translationName);
    bool laidOut() const { return laidOut_; }

    virtual void OnCameraDetach() {}
    virtual void OnCameraUpdate() {}
    virtual void OnActivityFlags(bool set, std::uint32_t bits) {
        (void)set;
        (void)bits;
    }
    virtual void OnPresetLoaded(bool factory) { (void)factory; }
    // The camera's bit depth or pixel format changed (the output-format groups tell the others).
    virtual void OnOutputFormatChanged() {}
    // The camera window's ROI area took a new size (the ROI group shows it).
    virtual void OnRoiAreaResized() {}
    // A camera parameter this dialog shows changed (a network camera's notice, the focus notice).
    virtual void OnNetParam(int id, long long value) {
        (void)id;
        (void)value;
    }
    // Places the anchored controls for the current width.
    virtual void Relayout();

    // The control with this id, or null.
    QWidget* Control(int id) const;

protected:
    void AddAnchors(std::initializer_list<std::pair<int, Anchor>> anchors);
    // The layout-time place of an anchored control, changed after layout (a control sized to its text).
    QRect AnchorLayoutRect(int controlId) const;
    void SetAnchorLayoutRect(int controlId, const QRect& rect);
    const CameraContext& context() const { return context_; }

    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Enter and Escape never close or hide a camera dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    const CameraContext& context_;
    bool laidOut_ = false;
    QRect layoutRect_;
    int lastWidth_ = 0;
    std::vector<AnchorEntry> anchors_;
};

// The new place of a control anchored at `layout` when the dialog went from `before` to `now`.
QRect AnchoredRect(Anchor anchor, const QRect& layout, const QRect& before, const QRect& now);
