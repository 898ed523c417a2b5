#pragma once
// CWatermarkDlg: "Video Watermark". The user picks a 24-bit bitmap and its transparency; OK checks
// both, stores the transparency and, for a live camera, the picture the live view blends in (an
// empty file name removes the watermark). Every refusal keeps the dialog open with its message.

#include <QDialog>

#include <functional>

class CNumEdit;
class QLineEdit;
class QToolButton;

class CWatermarkDlg : public QDialog {
    Q_OBJECT
public:
    // liveCamera: a camera window is showing live video, so the picture is handed on.
    CWatermarkDlg(int transparency, bool liveCamera, QWidget* parent = nullptr);

    QLineEdit* fileEdit() const { return file_; }
    CNumEdit* transparencyEdit() const { return transparency_; }
    QToolButton* browseButton() const { return browse_; }

    // For tests: the refusal's text instead of its box, the file dialog's answer instead of the dialog.
    void setMessageHook(std::function<void(const QString&)> hook) { messageHook_ = std::move(hook); }
    void setBrowseHook(std::function<QString()> hook) { browseHook_ = std::move(hook); }

public slots:
    void accept() override;

private:
    void Browse();
    void Refuse(QWidget* field, const QString& text);

    bool liveCamera_;
    QLineEdit* file_;
    QToolButton* browse_;
    CNumEdit* transparency_;
    std::function<void(const QString&)> messageHook_;
    std::function<QString()> browseHook_;
};
