#pragma once
// CColorButton: a button showing a colour; a click opens a grid of colours below it with an
// automatic choice and "Other..." (the colour dialog). A second click closes the grid; Escape or a
// click outside closes it and reports nothing. The automatic choice reports an invalid colour.

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QToolButton>
#include <QVector>

class CMFCColorPopupMenuEx;

class CColorButton : public QToolButton {
    Q_OBJECT
public:
    // automatic: the colour of the automatic choice; columns: colours per row of the grid.
    explicit CColorButton(QColor automatic, int columns = 8, QWidget* parent = nullptr);

    QColor GetColor() const { return color_; } // invalid: automatic
    void SetColor(const QColor& color);
    QColor automaticColor() const { return automatic_; }
    int columns() const { return columns_; }
    void SetPalette(const QVector<QColor>& colors) { colors_ = colors; }
    CMFCColorPopupMenuEx* popup() const { return popup_; }
    // Opens the grid, or closes it when it is open.
    void ShowPopup();

signals:
    // A colour was chosen: the colour, or an invalid one for the automatic choice.
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(const QColor& color);

    QColor automatic_;
    QColor color_;
    int columns_;
    QVector<QColor> colors_;
    QPointer<CMFCColorPopupMenuEx> popup_;
};

// The grid of colours the button opens.
class CMFCColorPopupMenuEx : public QFrame {
    Q_OBJECT
public:
    CMFCColorPopupMenuEx(const QVector<QColor>& colors, const QColor& current, const QColor& automatic,
                         int columns, QWidget* parent);
    // For tests: the colour dialog's answer instead of the dialog (invalid: cancelled).
    static void setOtherColourHook(std::function<QColor(const QColor&)> hook);

signals:
    // invalid colour: the automatic choice.
    void chosen(const QColor& color);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseOther();
    QColor current_;
};

// The standard colours of the grid (40, in rows of 8).
QVector<QColor> DefaultColourPalette();
