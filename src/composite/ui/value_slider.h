#pragma once
// A captioned slider with its value shown beside it, as the composite jobs' option pages use them.

class QGridLayout;
class QLabel;
class QSlider;

struct ValueSlider {
    QSlider* slider = nullptr;
    QLabel* value = nullptr;
    QLabel* caption = nullptr;
};

// Puts caption, slider and value into row `row` of the grid; the value shows the position as it moves.
ValueSlider MakeValueSlider(QGridLayout& grid, int row, const char* captionKey, const char* sliderId,
                            const char* valueId, int lo, int hi);
