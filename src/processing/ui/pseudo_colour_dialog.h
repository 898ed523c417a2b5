#pragma once
// The Pseudo Color dialog: two colour buttons with the gradient strip between them; each choice
// recolours the grey picture's colour table from the picture the dialog opened on.

#include "processing/hls_gradient.h"
#include "processing/ui/image_preview.h"

#include <QDialog>

class CColorButton;

// The strip between the two buttons: one column a pixel, each the gradient's step of that column.
class GradientStrip final : public QWidget {
    Q_OBJECT
public:
    explicit GradientStrip(QWidget* parent = nullptr);
    void SetColours(RgbValue start, RgbValue end);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RgbValue start_ = 0, end_ = 0;
};

class PseudoColourDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PseudoColourDialog(ImageEditTarget target, QWidget* parent = nullptr);

    CColorButton* StartButton() const { return start_; }
    CColorButton* EndButton() const { return end_; }
    GradientStrip* Strip() const { return strip_; }
    RgbValue StartColour() const;
    RgbValue EndColour() const;

    void accept() override;
    void reject() override;

private:
    void recolour();

    ImagePreview preview_;
    CColorButton* start_;
    CColorButton* end_;
    GradientStrip* strip_;
};
