#pragma once
// The controls every automatic-naming page and dialog shares: the folder with its browse button
// (1039), the subfolder rule (1501), the name style (1143), the prefix (1012), the file type (1015)
// and the sample path (1068), kept current as any of them changes. The member (Quick Save page,
// time-lapse dialog, sequence options, astronomy capture page) adds its own controls around them.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CFolderEdit;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
namespace settings {
struct StringKey;
}

struct NamingControlsSetup {
    bool astronomy = false;
    QStringList fileTypes;
    QString folder;
    int subfolder = 0;
    int nameStyle = 4;
    QString prefix;
    QString extension; // the current type: its label is chosen
};

// The pictures' naming as the capture naming holds it (subfolder rule, name style, prefix, type),
// offering these file types, with the folder kept under folderKey.
NamingControlsSetup CaptureNamingSetup(const settings::StringKey& folderKey, QStringList fileTypes);

class NamingControls : public QWidget {
    Q_OBJECT
public:
    NamingControls(const NamingControlsSetup& setup, QWidget* parent = nullptr);

    CFolderEdit* folder() const { return folder_; }
    QComboBox* subfolder() const { return subfolder_; }
    QComboBox* nameStyle() const { return nameStyle_; }
    QLineEdit* prefix() const { return prefix_; }
    QComboBox* fileType() const { return fileType_; }
    QLabel* sample() const { return sample_; }
    // The form the controls stand in, for the member's own rows.
    QFormLayout* form() const { return form_; }

    // What the sample shows as the extension (none: the selected type's) and as the first number of
    // style 6 (none: 1). An empty extension shows no sample.
    void SetSampleRules(std::function<std::optional<QString>()> extension,
                        std::function<unsigned()> sequence);
    void UpdateSample();

    // The shared checks of OK (folder, then prefix), each with its message and the focus on the
    // control; the numbers of the member go between them (numbersOk). The qualified folder goes to
    // *folder.
    bool CheckFolder(QString* folder);
    bool CheckPrefix();
    // The selected type's label cut to its extension, and its format id (0: none).
    QString SelectedExtension() const;
    int SelectedFormatId() const;

signals:
    void changed();

private:
    bool astronomy_;
    CFolderEdit* folder_;
    QComboBox* subfolder_;
    QComboBox* nameStyle_;
    QLineEdit* prefix_;
    QComboBox* fileType_;
    QLabel* sample_;
    QFormLayout* form_;
    std::function<std::optional<QString>()> extensionRule_;
    std::function<unsigned()> sequenceRule_;
};
