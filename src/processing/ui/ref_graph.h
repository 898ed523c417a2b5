#pragma once
// A reference ramp drawn beside a histogram: black to white, or black to full red, green or blue,
// one column per inner pixel, inside a sunken frame.

#include <QWidget>

class CRefGraph final : public QWidget {
    Q_OBJECT
public:
    enum Kind { Grey = 0, Red = 1, Green = 2, Blue = 3 };
    explicit CRefGraph(QWidget* parent = nullptr);

    // 1 red, 2 green, 3 blue, anything else grey.
    void SetKind(int kind);
    int kind() const { return kind_; }
    // The colour of an inner column out of `columns`.
    static QColor ColumnColour(int kind, int column, int columns);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int kind_ = Grey;
};
