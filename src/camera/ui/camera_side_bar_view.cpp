/*
 * Builds a scrolling column with the camera list on top and one collapsible box per group entry
 * below it, each box borrowing a dialog that this view owns. The constructor makes the dialogs the
 * mode allows, RebuildGroups puts them into new boxes through AddGroup, and RestoreCollapseState
 * applies the stored flags to the boxes present at that time. Collapse flags are kept in the
 * profile per group id; the bulk restore and save pass over the capture group.
 */
#include "camera/ui/camera_side_bar_view.h"

#include "camera/ui/side_bar_group.h"
#include "controls/ui/wrapping_tool_button.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

settings::Member<settings::IntKey> CollapseKey(int groupId) {
    return settings::Of(settings::kSideBarGroupCollapsed, groupId);
}

} // namespace

CameraSideBarView::CameraSideBarView(const CameraContext& context, const SideBarMode& mode,
                                     DialogMaker makeDialog, QWidget* parent)
    : QScrollArea(parent), column_(new QWidget), layout_(new QVBoxLayout(column_)),
      cameraList_(new SideBarGroupBox(-1, lngx_string("ids_cameralist"), column_)) {
    setObjectName(QStringLiteral("camerasidebar"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(2);
    cameraList_->SetContent(new QWidget);
    // The layout installs itself on the widget given as its parent; FillCameraList gets it back
    // through layout() and relies on it being a QVBoxLayout.
    new QVBoxLayout(cameraList_->content());
    layout_->addWidget(cameraList_);
    // The stretch takes up the spare height and must stay the last item, because AddGroup inserts
    // just before it.
    layout_->addStretch(1);
    setWidget(column_);
    // A dialog the mode does not create stays null in dialogs_, and AddGroup then leaves its group
    // out.
    for (int i = 0; i < kCameraDialogCount; ++i)
        if (IsDialogCreated(CameraDialog(i), mode))
            dialogs_[std::size_t(i)] = makeDialog(CameraDialog(i), context);
}

CameraSideBarView::~CameraSideBarView() {
    // The groups hold the dialogs only as children; give them back before the groups go.
    for (SideBarGroupBox* group : groups_)
        group->TakeContent();
}

SideBarGroupBox* CameraSideBarView::AddGroup(const SideBarGroupEntry& entry) {
    CCameraBaseDlg* dialog = Dialog(entry.dialog);
    if (!dialog)
        return nullptr;
    auto* group =
        new SideBarGroupBox(int(entry.group), lngx_string(GroupInfo(entry.group).captionKey), column_);
    group->SetContent(dialog);
    // The id is captured by value because entry is a reference that need not outlive this call. Qt
    // runs slots in the order they were connected, so the profile already holds the new flag when
    // groupToggled goes out.
    connect(group, &SideBarGroupBox::toggledByUser, this, [id = int(entry.group)](bool collapsed) {
        settings::Put(AppProfile(), CollapseKey(id), collapsed ? 1 : 0);
    });
    connect(group, &SideBarGroupBox::toggledByUser, this, &CameraSideBarView::groupToggled);
    // The last index belongs to the stretch: with only the list and the stretch the count is 2, so
    // the first group goes in at 1, below the list.
    layout_->insertWidget(layout_->count() - 1, group);
    groups_.push_back(group);
    return group;
}

void CameraSideBarView::RebuildGroups(const std::vector<SideBarGroupEntry>& groups) {
    column_->setUpdatesEnabled(false);
    for (SideBarGroupBox* group : groups_) {
        // The dialog must leave the box first, since a Qt parent deletes its children and dialogs_
        // would keep a dangling pointer.
        group->TakeContent();
        layout_->removeWidget(group);
        delete group;
    }
    groups_.clear();
    for (const SideBarGroupEntry& entry : groups)
        if (SideBarGroupBox* group = AddGroup(entry); group && entry.group != SidebarGroup::Capture)
            group->SetCollapsed(true);
    column_->setUpdatesEnabled(true);
    column_->update();
}

void CameraSideBarView::RestoreCollapseState() {
    const Profile& profile = AppProfile();
    for (SideBarGroupBox* group : groups_)
        if (group->groupId() != int(SidebarGroup::Capture))
            group->SetCollapsed(settings::Get(profile, CollapseKey(group->groupId())) != 0);
}

void CameraSideBarView::SaveState() const {
    Profile& profile = AppProfile();
    for (const SideBarGroupBox* group : groups_)
        if (group->groupId() != int(SidebarGroup::Capture))
            settings::Put(profile, CollapseKey(group->groupId()), group->collapsed() ? 1 : 0);
}

void CameraSideBarView::FillCameraList(const std::vector<QString>& names, const OpenCamera& open) {
    QWidget* list = cameraList_->content();
    // findChildren returns a list of its own, so deleting while walking it is fine. Only direct
    // children are taken, because deeper ones go with their parents.
    for (QWidget* entry : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete entry;
    auto* layout = static_cast<QVBoxLayout*>(list->layout());
    auto addEntry = [&](const QString& text, int index) {
        // Long names wrap, so that cameras differing only at the end can be told apart.
        auto* entry = new WrappingToolButton(text, list);
        entry->setEnabled(index >= 0);
        // The name is the command number that opens the camera, so the third entry is named
        // ID_CAMERA_FIRST + 2. Index -1 marks the placeholder, which stays disabled and
        // unconnected.
        entry->setObjectName(index >= 0 ? QString::number(cmd::ID_CAMERA_FIRST + index)
                                        : QStringLiteral("nodevice"));
        // The callback is copied into the connection, because a click comes long after this call
        // has returned.
        if (index >= 0)
            connect(entry, &QToolButton::clicked, this,
                    [open, index] { open(unsigned(cmd::ID_CAMERA_FIRST + index)); });
        layout->addWidget(entry);
    };
    if (names.empty())
        addEntry(lngx_string("ids_nodevice"), -1);
    for (std::size_t i = 0; i < names.size(); ++i)
        addEntry(names[i], int(i));
}

std::vector<SideBarGroupBox*> CameraSideBarView::Groups() const {
    return groups_;
}

void CameraSideBarView::ForEachHostedDialog(const std::function<void(CCameraBaseDlg&)>& visit) const {
    // Walks the boxes and not dialogs_, so dialogs made for the mode but not hosted by the current
    // variant are passed over.
    for (SideBarGroupBox* group : groups_)
        if (auto* dialog = qobject_cast<CCameraBaseDlg*>(group->content()))
            visit(*dialog);
}
