#pragma once
// A flat tool button whose text wraps onto further lines in a narrow place instead of being cut, so
// long names stay readable in full; its height follows its width.

#include <QToolButton>

class WrappingToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit WrappingToolButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text's place inside a button of this width.
    QRect TextRect(int width, int height) const;
    int TextHeight(int width) const;
};
