#pragma once
// The camera side bar's surface: a scrolling column of collapsible groups, the camera list on top,
// then the groups of the current variant, each hosting one camera dialog. The dialogs are made once
// and only moved between groups when the variant changes.

#include "camera/side_bar_groups.h"
#include "camera/ui/camera_base_dlg.h"

#include <QScrollArea>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class SideBarGroupBox;
class QVBoxLayout;

class CameraSideBarView : public QScrollArea {
    Q_OBJECT
public:
    using OpenCamera = std::function<void(unsigned command)>;
    // Makes a hosted dialog; the side bar passes the camera dialogs' maker (camera_dialogs.h).
    using DialogMaker = std::unique_ptr<CCameraBaseDlg> (*)(CameraDialog dialog,
                                                            const CameraContext& context);

    CameraSideBarView(const CameraContext& context, const SideBarMode& mode, DialogMaker makeDialog,
                      QWidget* parent = nullptr);
    ~CameraSideBarView() override;

    // Removes the variant's groups and adds those of `groups` whose dialog has a window, all collapsed
    // but the capture group.
    void RebuildGroups(const std::vector<SideBarGroupEntry>& groups);
    // Collapses each hosted group whose key in section CameraPane is not 0 (default collapsed).
    void RestoreCollapseState();
    // Writes each hosted group's collapsed flag to section CameraPane.
    void SaveState() const;
    // Refills the camera list with one entry per display name; none: the no-device entry.
    void FillCameraList(const std::vector<QString>& names, const OpenCamera& open);

    // The variant's groups in order, the camera list not counted.
    std::vector<SideBarGroupBox*> Groups() const;
    SideBarGroupBox* cameraList() const { return cameraList_; }
    // The dialog, or null when this mode does not create it or it is not built yet.
    CCameraBaseDlg* Dialog(CameraDialog dialog) const { return dialogs_[std::size_t(dialog)].get(); }

    // Every hosted dialog, from the capture group on.
    void ForEachHostedDialog(const std::function<void(CCameraBaseDlg&)>& visit) const;

signals:
    // The user collapsed or expanded a group.
    void groupToggled();

private:
    SideBarGroupBox* AddGroup(const SideBarGroupEntry& entry);

    QWidget* column_;
    QVBoxLayout* layout_;
    SideBarGroupBox* cameraList_;
    std::vector<SideBarGroupBox*> groups_;
    std::array<std::unique_ptr<CCameraBaseDlg>, kCameraDialogCount> dialogs_;
};
