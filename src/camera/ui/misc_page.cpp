/*
 * Fills an options tree from applied_, reads it back into a fresh value set and stores that set
 * only once its checks pass. BuildTree files the items to be read later in items_ by caption key,
 * or in groupChecks_ by group id; ShownValues finds them there and keeps the applied value for an
 * option the tree left out. OnKillActive and OnApply share CheckShown, which closes the open
 * editor before it reads. OnApply alone goes on to ApplyMiscPreferences and then makes the new set
 * applied_, the base of the next comparison.
 */
#include "camera/ui/misc_page.h"

#include "controls/ui/options_tree.h"
#include "files/auto_names.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

// Two texts as "first (second)".
QString Joined(const char* first, const char* second) {
    return QStringLiteral("%1 (%2)").arg(Tr(first), Tr(second));
}

// A caption without its mnemonic: "&&" stays a literal "&", any other "&" goes.
QString WithoutMnemonic(QString text) {
    // The pair is parked as \x01 first, or the next line would remove both of its characters. "Cut
    // && &Paste" becomes "Cut \x01 Paste" and then "Cut & Paste".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Spaces around the number are accepted, so " 350 " gives 350. Empty text, "12.5" and a number too
// large for int all give 0, which a caller can't tell from a typed 0.
int NumberOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The position is the value of uiStyle, so reordering the names changes what an existing value
// selects. The loop in BuildTree counts to 11, the length of this list.
constexpr const char* kUiStyles[] = {
    "Windows", "Windows 7",          "Visual Studio 2008", "Luna Blue", "Obsidian Black",  "Aqua",
    "Silver",  "Visual Studio 2005", "Office 2003",        "Office XP", "Visual Studio 97"};
// Indexed by edfSize: 0 is 40%, 6 is 10%. The length is repeated as 7 in BuildTree.
constexpr const char* kEdfSizes[] = {"40%", "35%", "30%", "25%", "20%", "15%", "10%"};

} // namespace

// The page takes over the effects object, while the tree belongs to it as a Qt child. tree_ has no
// value until the body creates it, and BuildTree needs both the tree and the moved-in context and
// values.
CMiscPage::CMiscPage(MiscContext context, MiscPreferences shown,
                     std::unique_ptr<MiscPreferenceEffects> effects, QWidget* parent)
    : COptionPage(parent), context_(std::move(context)), applied_(std::move(shown)),
      effects_(std::move(effects)) {
    setObjectName(QStringLiteral("321"));
    tree_ = new CTreeOptionsCtrl(this);
    tree_->setObjectName(QStringLiteral("1187"));
    tree_->setAccessibleName(Tr("ids_misc"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    BuildTree();
    // Connected after BuildTree, so that filling in the start values can't mark the page as
    // modified.
    connect(tree_, &CTreeOptionsCtrl::NotifyOptionChanged, this, [this] { SetModified(); });
}

CMiscPage::~CMiscPage() = default;

// Null means that this page doesn't offer the option, for instance a microscope option in the
// astronomy edition. ShownValues relies on that to choose its fallback.
QTreeWidgetItem* CMiscPage::Item(const char* captionKey) const {
    const auto found = items_.find(QString::fromLatin1(captionKey));
    return found == items_.end() ? nullptr : found->second;
}

// Meant to run once, on an empty tree: a second run would append every item again while items_
// kept pointing to the first ones. Radio items are not filed themselves; their value is read from
// the group above them as a position, so the order of insertion is part of the meaning.
void CMiscPage::BuildTree() {
    CTreeOptionsCtrl& t = *tree_;
    const MiscPreferences& v = applied_;
    const bool micro = !context_.astronomy;
    // emplace leaves an existing key alone, so the first item keeps it. The item is handed back to
    // serve as a parent right away.
    const auto keep = [this](const char* key, QTreeWidgetItem* item) {
        items_.emplace(QString::fromLatin1(key), item);
        return item;
    };
    const auto check = [&](const char* key, QTreeWidgetItem* parent, bool on) {
        return keep(key, t.InsertCheckItem(Tr(key), parent, on));
    };
    // Caption number i stands for value i, counted from 0. A chosen value outside the list marks
    // none of them.
    const auto radios = [&](QTreeWidgetItem* group, std::initializer_list<QString> captions, int chosen) {
        int i = 0;
        for (const QString& caption : captions)
            t.InsertRadioItem(caption, group, i++ == chosen);
    };

    // Left out when there is no splash picture; the applied value then passes through ShownValues.
    if (context_.splashFileExists)
        check("ids_miscsplash", nullptr, v.splashWnd != 0);
    check("ids_miscscreensaver", nullptr, v.screenSaver != 0);
    if (micro) {
        QTreeWidgetItem* wb =
            keep("ids_whitebalance", t.InsertGroupItem(Joined("ids_whitebalance", "ids_miscte")));
        radios(wb, {Tr("ids_temptint"), Tr("ids_rgbgain")}, v.rgbGain ? 1 : 0);
    }
    QTreeWidgetItem* ae = keep("ids_autoe", t.InsertGroupItem(Tr("ids_autoe")));
    QTreeWidgetItem* policy = keep("ids_policy", t.InsertGroupItem(Tr("ids_policy"), ae));
    radios(policy, {Tr("ids_ae0"), Joined("ids_ae1", "ids_default"), Tr("ids_ae2"), Tr("ids_ae3")},
           v.aePolicy);
    // A default of 0 in the context counts as not given. These numbers only feed the captions and
    // the upper gain limit shown; the editors start with the applied values.
    const int defTime = context_.defaultAeTimeMs != 0 ? context_.defaultAeTimeMs : 350;
    const int defGain = context_.defaultAeGain != 0 ? context_.defaultAeGain : 500;
    QTreeWidgetItem* time = keep(
        "ids_aeexpmax", t.InsertGroupItem(QStringLiteral("%1 (%2:[10, 5000], %3:%4ms)")
                                              .arg(Tr("ids_aeexpmax"), Tr("ids_range"), Tr("ids_default"))
                                              .arg(defTime),
                                          ae));
    // A plain text editor takes any input, and the range in the caption is only text. CheckShown
    // is what refuses a bad number. The same goes for the gain below.
    t.AttachTextEditor(time);
    t.SetValueText(time, QString::number(v.aeMaxTimeMs));
    // The placeholders are filled from the lowest number up, so the order of the arg calls
    // matters. The last percent sign has no digit after it and stays: a default gain of 500 ends
    // the caption with "500%)".
    QTreeWidgetItem* gain =
        keep("ids_aegainmax", t.InsertGroupItem(QStringLiteral("%1 (%2:[100, %3], %4:%5%)")
                                                    .arg(Tr("ids_aegainmax"), Tr("ids_range"))
                                                    .arg(MaxAutoExposureGain(defGain))
                                                    .arg(Tr("ids_default"))
                                                    .arg(defGain),
                                                ae));
    t.AttachTextEditor(gain);
    t.SetValueText(gain, QString::number(v.aeMaxGain));
    QTreeWidgetItem* threshold = keep(
        "ids_threshold", t.InsertGroupItem(QStringLiteral("%1 (%2:[2, 15], %3:5)")
                                               .arg(Tr("ids_threshold"), Tr("ids_range"), Tr("ids_default")),
                                           ae));
    // The spin limits repeat the range written in the caption; change both together.
    t.AttachNumberSpinEditor(threshold, 2, 15);
    t.SetValueText(threshold, QString::number(v.aeThreshold));

    if (micro) {
        QTreeWidgetItem* tft = keep("ids_misctft", t.InsertGroupItem(Tr("ids_misctft")));
        check("ids_misctftremind", tft, v.remindSaveNotTft);
        check("ids_miscbmp", tft, v.keepBmp);
        check("ids_csvutf8", tft, v.csvUtf8);
    }
    QTreeWidgetItem* stamp = keep("ids_timestamp", t.InsertGroupItem(Tr("ids_timestamp")));
    check("ids_timestamptxt", stamp, v.timestampTxt);
    QTreeWidgetItem* unit = keep("ids_tempunit", t.InsertGroupItem(Tr("ids_tempunit")));
    // Celsius comes first, so the flag is turned round: centigrade true is position 0. ShownValues
    // compares with 0 to undo it, and the stitch scroll choice further down works the same way.
    radios(unit, {Joined("ids_celsius", "ids_ucelsius"), Joined("ids_fahrenheit", "ids_ufahrenheit")},
           v.centigrade ? 0 : 1);
    QTreeWidgetItem* panes = keep("ids_miscsidebar", t.InsertGroupItem(Tr("ids_miscsidebar")));
    if (micro)
        check("ids_miscsidebarmeasurement", panes, v.autoMeasurePane != 0);
    check("ids_miscsidebarfolders", panes, v.autoFoldersPane != 0);
    check("ids_miscsidebarbrowse", panes, v.dblclickFolders != 0);
    check("ids_miscsidebarcamerastartup", panes, v.startupCameraPane != 0);

    QTreeWidgetItem* stitch = keep("ids_stitch", t.InsertGroupItem(Joined("ids_stitch", "ids_video")));
    check("ids_stitchautocrop", stitch, v.stitchAutoCrop);
    check("ids_stitchexpdis", stitch, v.stitchNoAutoExposure);
    check("ids_stitchres", stitch, v.stitchResolution);
    QTreeWidgetItem* scroll = keep("ids_stitchscroll", t.InsertGroupItem(Tr("ids_stitchscroll"), stitch));
    radios(scroll, {Tr("ids_aggr"), Tr("ids_pasi")}, v.stitchScrollAggressive ? 0 : 1);
    if (micro) {
        QTreeWidgetItem* edf = keep("ids_edf", t.InsertGroupItem(Joined("ids_edf", "ids_video")));
        check("ids_edfexpdis", edf, v.edfNoAutoExposure);
        check("ids_edfres", edf, v.edfResolution);
        QTreeWidgetItem* method =
            keep("ids_edfmethod", t.InsertGroupItem(Tr("ids_edfmethod") + QLatin1Char(':'), edf));
        radios(method, {Tr("ids_edfc"), Tr("ids_edfw"), Tr("ids_edfs")}, v.edfMethod);
        QTreeWidgetItem* size = keep("ids_edfsize", t.InsertGroupItem(Tr("ids_edfsize"), edf));
        for (int i = 0; i < 7; ++i)
            t.InsertRadioItem(QString::fromLatin1(kEdfSizes[i]), size, i == v.edfSize);
        QTreeWidgetItem* exportGroup = keep("ids_exportmea", t.InsertGroupItem(Tr("ids_exportmea")));
        check("ids_exportshowdlg", exportGroup, v.exportShowDialog);
        QTreeWidgetItem* external = keep("ids_external", t.InsertGroupItem(Tr("ids_external")));
        QTreeWidgetItem* exe = keep("ids_exe", t.InsertGroupItem(Tr("ids_exe"), external));
        t.AttachFileBrowseEditor(exe);
        t.SetValueText(exe, v.external);
    }
    QTreeWidgetItem* zoom = keep("ids_zoom", t.InsertGroupItem(Tr("ids_zoom")));
    radios(zoom, {Tr("ids_zoomnoctrl"), Tr("ids_zoomctrl")}, v.ctrlZoom ? 1 : 0);

    QTreeWidgetItem* groups = keep("ids_shcsidebar", t.InsertGroupItem(Tr("ids_shcsidebar")));
    for (const SideBarGroupChoice& group : SideBarGroupChoices()) {
        // Each edition lists only its own groups. A group skipped here gets no item, and its entry
        // in sideBarGroups stays untouched on reading.
        if (!(context_.astronomy ? group.astronomy : group.microscope))
            continue;
        const auto listed = v.sideBarGroups.find(group.id);
        // A group starts unchecked only if it has an entry that says false. With the single entry
        // 3 = false, group 3 is unchecked, group 4 is checked for lack of an entry, and a group
        // with a negative id is checked whatever the entries say.
        QTreeWidgetItem* item =
            t.InsertCheckItem(WithoutMnemonic(Tr(group.captionKey)), groups,
                              group.id < 0 || listed == v.sideBarGroups.end() || listed->second);
        item->setData(0, Qt::UserRole + 100, group.id);
        // A negative id marks a group the user can't switch off. It stays out of groupChecks_, so
        // its state is never written to the values.
        if (group.id < 0)
            item->setDisabled(true);
        else
            groupChecks_[group.id] = item;
    }

    if (micro) {
        QTreeWidgetItem* cursor = keep("ids_cursor", t.InsertGroupItem(Tr("ids_cursor")));
        QTreeWidgetItem* cross = keep("ids_cursorcross", t.InsertGroupItem(Tr("ids_cursorcross"), cursor));
        // The value starts at -1 for no cross, the positions at 0, hence the + 1: -1 selects the
        // first caption and 5 the seventh.
        radios(cross,
               {Tr("ids_none"), Tr("ids_crosssingle"), Tr("ids_cross1"), Tr("ids_cross3"), Tr("ids_cross5"),
                Tr("ids_cross7"), Tr("ids_cross9")},
               v.crosshair + 1);
        QTreeWidgetItem* type = keep("ids_type", t.InsertGroupItem(Tr("ids_type"), cursor));
        radios(
            type,
            {Tr("ids_cursorcross"), Tr("ids_cursorcrosshair"), Tr("ids_cursorpoint"), Tr("ids_cursornull")},
            v.cursorType);
    }
    QTreeWidgetItem* style = keep("ids_miscuistyle", t.InsertGroupItem(Tr("ids_miscuistyle")));
    // The bound must match the length of kUiStyles, and the loop index is the stored style.
    for (int i = 0; i < 11; ++i)
        t.InsertRadioItem(QString::fromLatin1(kUiStyles[i]), style, i == v.uiStyle);
    QTreeWidgetItem* language = keep("ids_misclang", t.InsertGroupItem(Joined("ids_misclang", "ids_miscte")));
    t.InsertRadioItem(Tr("ids_default"), language, v.language == 0);
    const std::vector<LngxLanguage> all = lngx_list();
    // Counts enabled languages only, from 1, because 0 is the default entry above. If the second
    // of three is disabled, the third gets position 2. ProgramContext filters lngx_list() the same
    // way, so position n belongs to entry n - 1 of context_.languages.
    int position = 0;
    for (const LngxLanguage& entry : all) {
        if (!entry.enabled)
            continue;
        ++position;
        const QString label = entry.displayName2.isEmpty()
                                  ? entry.displayName
                                  : QStringLiteral("%1 (%2)").arg(entry.displayName, entry.displayName2);
        t.InsertRadioItem(label, language, v.language == position);
    }
    QTreeWidgetItem* opencl =
        keep("ids_miscopencl", t.InsertGroupItem(Joined("ids_miscopencl", "ids_miscte")));
    // "No" takes position 0 and stands for device -1, so device i sits at position i + 1.
    QTreeWidgetItem* no = t.InsertRadioItem(Tr("ids_no"), opencl, v.openClDevice < 0);
    // Without a device both choices are shown but disabled, and ShownValues doesn't read the
    // group. A stored device number thus survives a session in which no device is found.
    if (context_.openClDevices.empty()) {
        QTreeWidgetItem* yes = t.InsertRadioItem(Tr("ids_yes"), opencl, false);
        no->setDisabled(true);
        yes->setDisabled(true);
    } else {
        for (std::size_t i = 0; i < context_.openClDevices.size(); ++i)
            t.InsertRadioItem(QStringLiteral("%1 (%2)").arg(Tr("ids_yes"), context_.openClDevices[i].name),
                              opencl, v.openClDevice == int(i));
    }
    QTreeWidgetItem* privacy = keep("ids_miscprivacy", t.InsertGroupItem(Tr("ids_miscprivacy")));
    QTreeWidgetItem* recent = keep("ids_miscrecent", t.InsertGroupItem(Tr("ids_miscrecent"), privacy));
    t.AttachNumberSpinEditor(recent, 0, 8);
    t.SetValueText(recent, QString::number(v.maxRecentFiles));
    check("ids_miscclear", privacy, v.clearRecentFiles);
    check("ids_miscrestore", privacy, v.saveCurrentDirectory);
    t.expandAll();
    t.scrollToTop();
}

// Starts from a copy of applied_, so whatever has no item in the tree keeps its value. Text in an
// editor that is still open is not committed here; CheckShown does that before it calls this.
MiscPreferences CMiscPage::ShownValues() const {
    const CTreeOptionsCtrl& t = *tree_;
    MiscPreferences v = applied_;
    const auto on = [&](const char* key, bool fallback) {
        const QTreeWidgetItem* item = Item(key);
        return item ? t.GetCheckState(item) : fallback;
    };
    // The fallback is a position, not a field value, since the caller converts the result back. In
    // the astronomy edition a crosshair of 2 goes in as 3 and comes out as 3 - 1 = 2.
    const auto radio = [&](const char* key, int fallback) {
        const QTreeWidgetItem* item = Item(key);
        return item ? t.GetSelectedRadio(item) : fallback;
    };
    const auto number = [&](const char* key, int fallback) {
        const QTreeWidgetItem* item = Item(key);
        return item ? NumberOf(t.GetValueText(item)) : fallback;
    };
    // The numeric switches are reduced to 0 or 1, even when the item is missing: an applied 5
    // comes back as 1.
    v.splashWnd = on("ids_miscsplash", v.splashWnd != 0) ? 1 : 0;
    v.screenSaver = on("ids_miscscreensaver", v.screenSaver != 0) ? 1 : 0;
    v.rgbGain = radio("ids_whitebalance", v.rgbGain ? 1 : 0) == 1;
    // A negative position, as for a group with nothing selected, becomes the first choice. The
    // other calls of std::max below do the same.
    v.aePolicy = std::max(radio("ids_policy", v.aePolicy), 0);
    v.aeMaxTimeMs = number("ids_aeexpmax", v.aeMaxTimeMs);
    v.aeMaxGain = number("ids_aegainmax", v.aeMaxGain);
    v.aeThreshold = number("ids_threshold", v.aeThreshold);
    v.remindSaveNotTft = on("ids_misctftremind", v.remindSaveNotTft);
    v.keepBmp = on("ids_miscbmp", v.keepBmp);
    v.csvUtf8 = on("ids_csvutf8", v.csvUtf8);
    v.timestampTxt = on("ids_timestamptxt", v.timestampTxt);
    v.centigrade = radio("ids_tempunit", v.centigrade ? 0 : 1) == 0;
    v.autoMeasurePane = on("ids_miscsidebarmeasurement", v.autoMeasurePane != 0) ? 1 : 0;
    v.autoFoldersPane = on("ids_miscsidebarfolders", v.autoFoldersPane != 0) ? 1 : 0;
    v.dblclickFolders = on("ids_miscsidebarbrowse", v.dblclickFolders != 0) ? 1 : 0;
    v.startupCameraPane = on("ids_miscsidebarcamerastartup", v.startupCameraPane != 0) ? 1 : 0;
    v.stitchAutoCrop = on("ids_stitchautocrop", v.stitchAutoCrop);
    v.stitchNoAutoExposure = on("ids_stitchexpdis", v.stitchNoAutoExposure);
    v.stitchResolution = on("ids_stitchres", v.stitchResolution);
    v.stitchScrollAggressive = radio("ids_stitchscroll", v.stitchScrollAggressive ? 0 : 1) == 0;
    v.edfNoAutoExposure = on("ids_edfexpdis", v.edfNoAutoExposure);
    v.edfResolution = on("ids_edfres", v.edfResolution);
    v.edfMethod = std::max(radio("ids_edfmethod", v.edfMethod), 0);
    v.edfSize = std::max(radio("ids_edfsize", v.edfSize), 0);
    v.exportShowDialog = on("ids_exportshowdlg", v.exportShowDialog);
    // Text has no fallback helper, so the applied path is kept, untrimmed, when the item is
    // missing.
    if (const QTreeWidgetItem* exe = Item("ids_exe"))
        v.external = t.GetValueText(exe).trimmed();
    v.ctrlZoom = radio("ids_zoom", v.ctrlZoom ? 1 : 0) == 1;
    // Writes an entry for each switchable group shown, including those that had none before.
    // Entries of groups outside this edition remain from the copy.
    for (const auto& [id, item] : groupChecks_)
        v.sideBarGroups[id] = t.GetCheckState(item);
    // Undoes the + 1 of BuildTree. The clamp also catches a position of -1, which would give -2,
    // and turns it into -1, no cross.
    v.crosshair = std::clamp(radio("ids_cursorcross", v.crosshair + 1) - 1, -1, 5);
    v.cursorType = std::max(radio("ids_type", v.cursorType), 0);
    v.uiStyle = std::max(radio("ids_miscuistyle", v.uiStyle), 0);
    v.language = std::max(radio("ids_misclang", v.language), 0);
    // With no device the group holds two disabled choices and says nothing about the setting, so
    // it is skipped.
    if (!context_.openClDevices.empty())
        v.openClDevice = radio("ids_miscopencl", v.openClDevice + 1) - 1;
    v.maxRecentFiles = number("ids_miscrecent", v.maxRecentFiles);
    v.clearRecentFiles = on("ids_miscclear", v.clearRecentFiles);
    v.saveCurrentDirectory = on("ids_miscrestore", v.saveCurrentDirectory);
    return v;
}

// Fills *values even when it returns false, so a caller must use them only after true. A refusal
// shows a message and selects the item at fault; the ranges are checked before the external
// program.
bool CMiscPage::CheckShown(MiscPreferences* values) {
    // Has to come before ShownValues, or a number still being typed would be missed and the old
    // one checked.
    tree_->CommitAndCloseEditor();
    *values = ShownValues();
    if (const std::optional<MiscRangeError> error = CheckMiscPreferences(applied_, *values, context_)) {
        ShowMessage(
            lngx_format("ids_intminmax", {QString::number(error->minimum), QString::number(error->maximum)}),
            QMessageBox::Warning);
        // The last branch takes every field not named before it. A new range-checked field needs
        // its own branch, or the recent-file item would be selected for it.
        const char* key = error->field == MiscRangeError::Field::AeMaxTime     ? "ids_aeexpmax"
                          : error->field == MiscRangeError::Field::AeMaxGain   ? "ids_aegainmax"
                          : error->field == MiscRangeError::Field::AeThreshold ? "ids_threshold"
                                                                               : "ids_miscrecent";
        if (QTreeWidgetItem* item = Item(key))
            tree_->setCurrentItem(item);
        return false;
    }
    // The external program must be one the system can start.
    if (!values->external.isEmpty() && values->external != applied_.external) {
        // Only a changed path gets here, so a program that has since been removed doesn't block
        // the page while its setting is left alone. An empty path is accepted as well.
        const QFileInfo program(values->external);
        // Both tests are needed, since on Unix-like systems a folder can carry the execute
        // permission too. The path is taken as a file path: a bare program name is not searched
        // for in PATH.
        if (!program.isFile() || !program.isExecutable()) {
            ShowMessage(lngx_format("ids_notexecutable", {values->external}), QMessageBox::Warning);
            if (QTreeWidgetItem* item = Item("ids_exe"))
                tree_->setCurrentItem(item);
            return false;
        }
    }
    return true;
}

// Checks without storing anything: the values read are dropped, and applied_ stays as it was.
bool CMiscPage::OnKillActive() {
    MiscPreferences values;
    return CheckShown(&values);
}

// Runs the checks itself, so it doesn't depend on OnKillActive having been called first. After a
// refusal nothing is applied.
bool CMiscPage::OnApply() {
    MiscPreferences values;
    if (!CheckShown(&values))
        return false;
    // Takes the old and the new values, so applied_ may be replaced only after this call. Once it
    // is, a second Apply without further edits passes two equal sets.
    ApplyMiscPreferences(applied_, values, context_, AppProfile(), MutableAppSettings(), TheCaptureNaming(),
                         *effects_);
    applied_ = values;
    return true;
}
