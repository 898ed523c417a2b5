// The Image and Process commands in an image window of the whole application: each result equals
// OpenCV's same operation, each command commits exactly one labelled undo state, and a dialog's
// Cancel leaves the picture byte for byte as it was.

#include "processing_commands_fixture.h"

namespace {

// The tests open a picture in a window of the running application, work out the expected pixels
// apart from the command, run the command and compare what the view shows. Most also count the
// undo pane's rows before and after, so that a result committed twice or not at all is noticed.
// Dialog tests do their work in a step that runs while Run is still inside the modal dialog, and
// the step has to close it. ToneTable builds the 256 entry table for cv::LUT from a formula; it
// clamps to 0..255 before narrowing, since a value such as 329 would otherwise wrap to 73.
cv::Mat ToneTable(const std::function<int(int)>& f) {
    cv::Mat table(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        table.at<std::uint8_t>(i) = std::uint8_t(std::clamp(f(i), 0, 255));
    return table;
}

// sendEvent delivers the event before it returns, so the event can live on the stack and the
// caller can read the widget's new state on the next line. For a press or release, button is the
// one that changed; a move has NoButton there and names the button still down in held. A release
// passes NoButton as held, because by then nothing is down.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One command with its expected undo label and a function that computes the expected picture from
// the original.
struct DirectCase {
    unsigned id;
    const char* label;
    std::function<cv::Mat(const cv::Mat&)> reference;
};

TEST_F(ProcessingCommandsTest, DirectCommandsEqualOpenCvAndCommitOneLabelledState) {
    const std::vector<DirectCase> cases = {
        {cmd::ID_IMAGE_INVERT, "Invert",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::bitwise_not(m, r);
             return r;
         }},
        {cmd::ID_FLIP_HORIZONTAL, "Flip Horizontal",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::flip(m, r, 1);
             return r;
         }},
        {cmd::ID_FLIP_VERTICAL, "Flip Vertical",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::flip(m, r, 0);
             return r;
         }},
        {cmd::ID_ROTATE_90, "Rotate: 90°",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::rotate(m, r, cv::ROTATE_90_CLOCKWISE);
             return r;
         }},
        {cmd::ID_ROTATE_180, "Rotate: 180°",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::rotate(m, r, cv::ROTATE_180);
             return r;
         }},
        {cmd::ID_ROTATE_270, "Rotate: 270°",
         [](const cv::Mat& m) {
             cv::Mat r;
             cv::rotate(m, r, cv::ROTATE_90_COUNTERCLOCKWISE);
             return r;
         }},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The sides are odd and unequal, so a swapped width and height shows. A row holds 37 * 3 =
        // 111 bytes, which a DIB pads to 112, and after a quarter turn 21 * 3 = 63, padded to 64;
        // a result that confused row length with stride would not match.
        const cv::Mat picture = Picture(37, 21);
        CScopeView* view = NewImage(picture);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(Enabled(c.id));
        // Read after the window is made and active, so that only what the command adds is counted.
        const int rows = HistoryRows();
        Run(c.id);
        EXPECT_TRUE(SameImage(Shown(view), c.reference(picture)));
        EXPECT_EQ(HistoryRows(), rows + 1);
        EXPECT_EQ(NewestLabel(), QString::fromUtf8(c.label));
        Run(cmd::ID_EDIT_UNDO);
        EXPECT_TRUE(SameImage(Shown(view), picture)) << "Undo brings the picture back";
        CloseWindows();
    }
}

TEST_F(ProcessingCommandsTest, CommandsNeedAnEditableImage) {
    // These checks have to come before NewImage: they show the state with no image window open.
    for (unsigned id : {cmd::ID_IMAGE_INVERT, cmd::ID_ROTATE_90, cmd::ID_IMAGE_SIZE, cmd::ID_PROCESS_GAMMA})
        EXPECT_FALSE(Enabled(id)) << id;
    CScopeView* view = NewImage(Picture());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_PROCESS_GAMMA));
    EXPECT_FALSE(Enabled(cmd::ID_IMAGE_CROP)) << "no selection";
    view->SetSelection(QRectF(2, 2, 10, 10));
    EXPECT_TRUE(Enabled(cmd::ID_IMAGE_CROP));
    EXPECT_TRUE(Enabled(cmd::ID_PROCESS_GRAY_SCALE)) << "a colour picture";
}

TEST_F(ProcessingCommandsTest, CropTakesTheRoundedSelection) {
    const cv::Mat picture = Picture(200, 100);
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    // The edges are rounded, not the size: left 10.4 to 10, top 20.6 to 21, right 110.5 to 111 and
    // bottom 70.5 to 71. That gives 111 - 10 = 101 columns and 71 - 21 = 50 rows, whereas rounding
    // the width of 100.1 by itself would give 100.
    view->SetSelection(QRectF(QPointF(10.4, 20.6), QPointF(110.5, 70.5)));
    const int rows = HistoryRows();
    Run(cmd::ID_IMAGE_CROP);
    const cv::Mat shown = Shown(view);
    ASSERT_EQ(shown.cols, 101);
    ASSERT_EQ(shown.rows, 50);
    EXPECT_TRUE(SameImage(shown, picture(cv::Rect(10, 21, 101, 50))));
    // The cropped picture remembers where its corner lay in the picture it was cut from.
    EXPECT_EQ(view->ImageOrigin(), QPoint(10, 21));
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("Crop"));
}

TEST_F(ProcessingCommandsTest, BrightnessPreviewsAsCvLutAndCancelRestoresEveryByte) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    // A deep copy taken before the dialog opens; the comparisons below run over the whole DIB,
    // header included, and not only over the pixels.
    const PackedDib before = view->Document().Image()->Clone();
    const int rows = HistoryRows();
    // Brightness +100 (the library's table), then contrast 0.
    const cv::Mat table = ToneTable([](int i) { return i - int(i * (1 - 255.0 / (255 - 100))); });
    // Two levels through the table: 100 gives 100 + 64 = 164, as 100 * (1 - 255 / 155) is -64.5
    // and int() cuts it towards zero; 200 gives 200 + 129 = 329, which ToneTable clamps to 255.
    cv::Mat expected;
    cv::LUT(picture, table, expected);
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_BRIGHTNESS_CONTRAST, [&](AdjustDialog& dialog) {
        dialog.MoveSlider(0, 100);
        EXPECT_TRUE(SameImage(Shown(view), expected)) << "the preview over the view's picture";
        EXPECT_EQ(std::memcmp(view->Document().Image()->data(), before.data(), before.size()), 0)
            << "the document's picture stays as it was under the preview";
        // Moving to the same place again must not stack a second +100 on the picture.
        dialog.MoveSlider(0, 100);
        dialog.reject();
    });
    const PackedDib& after = *view->Document().Image();
    // The sizes are compared first, because memcmp below reads before.size() bytes from both
    // pictures.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size()), 0);
    EXPECT_EQ(HistoryRows(), rows);
}

TEST_F(ProcessingCommandsTest, AdjustOkCommitsOneStateEqualToCvLut) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    const int rows = HistoryRows();
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_GAMMA, [&](AdjustDialog& dialog) {
        // The slider counts tenths, so 20 is gamma 2.0 and 5 is gamma 0.5. The second move has to
        // start from the untouched picture again; if it worked on the first preview, the result
        // would differ from a single lookup with 0.5.
        dialog.MoveSlider(0, 20);
        dialog.MoveSlider(0, 5);
        dialog.Commit();
    });
    // For gamma 0.5 the divisor is sqrt(255) / 255 = 0.0626, so level 64 gives 8 / 0.0626 + 0.5 =
    // 128.25 and becomes 128, while 0 and 255 stay where they are.
    const cv::Mat table =
        ToneTable([](int i) { return int(std::pow(i, 0.5) / (std::pow(255, 0.5) / 255) + 0.5); });
    cv::Mat expected;
    cv::LUT(picture, table, expected);
    EXPECT_TRUE(SameImage(Shown(view), expected)) << "the last values, applied once";
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("Gamma: 0.5"));
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(SameImage(Shown(view), picture));
}

TEST_F(ProcessingCommandsTest, GammaZeroPreviewsWhite) {
    CScopeView* view = NewImage(Picture());
    ASSERT_NE(view, nullptr);
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_GAMMA, [&](AdjustDialog& dialog) {
        dialog.MoveSlider(0, 0);
        // With the gamma formula of the test above, an exponent of 0 gives 1 / (1 / 255) = 255 for
        // each level, level 0 included, as std::pow(0, 0) is 1. The reshape to one channel is
        // needed because countNonZero does not take three.
        EXPECT_EQ(cv::countNonZero(Shown(view).reshape(1) != 255), 0);
        dialog.reject();
    });
}

TEST_F(ProcessingCommandsTest, ImageSizeKeepsTheAspectAndResizes) {
    // 100 * 300 / 400 = 75, the height the dialog should fill in below.
    EXPECT_EQ(HeightForWidth(100, 400, 300), 75);
    CScopeView* view = NewImage(Picture(400, 300));
    ASSERT_NE(view, nullptr);
    const int rows = HistoryRows();
    RunWithDialog<ImageSizeDialog>(cmd::ID_IMAGE_SIZE, [](ImageSizeDialog& dialog) {
        dialog.WidthEdit()->setValue(100);
        EXPECT_EQ(dialog.HeightEdit()->value(), 75);
        dialog.accept();
    });
    // Width and height are read from the document, since the preview is gone once the dialog has
    // closed.
    EXPECT_EQ(view->Document().Image()->width(), 100);
    EXPECT_EQ(std::abs(view->Document().Image()->height()), 75);
    EXPECT_EQ(HistoryRows(), rows + 1);
    // The sign between the two numbers comes from the string table, so the expected label is built
    // from the same entry.
    EXPECT_EQ(NewestLabel(), QStringLiteral("Image Size: 100 %1 75").arg(lngx_string("ids_mul")));
}

TEST_F(ProcessingCommandsTest, ApplyTwiceAndUndoTwiceRestores) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    // Inverting twice gives 255 - (255 - v) = v, so the picture is already back before any Undo.
    // Both commands are still states of their own: the first Undo shows the inverted picture and
    // the second the original.
    Run(cmd::ID_IMAGE_INVERT);
    Run(cmd::ID_IMAGE_INVERT);
    EXPECT_TRUE(SameImage(Shown(view), picture));
    Run(cmd::ID_EDIT_UNDO);
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(SameImage(Shown(view), picture));
}

TEST_F(ProcessingCommandsTest, RangeSwapsCrossedLevelsAndCommitsTheStretch) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    const int rows = HistoryRows();
    RunWithDialog<RangeDialog>(cmd::ID_PROCESS_RANGE, [](RangeDialog& dialog) {
        // High goes down first and Low is then set above it, so the two cross at 200 and 50; the
        // dialog sorts them instead of refusing the value or pushing the other end along.
        dialog.High()->setValue(50);
        dialog.Low()->setValue(200);
        EXPECT_EQ(dialog.Low()->value(), 50);
        EXPECT_EQ(dialog.High()->value(), 200);
        // The inversion is a preview only. Accept has to compute from the picture and the two
        // levels, not commit whatever the window shows at that moment.
        dialog.PreviewInvert();
        dialog.Accept();
    });
    cv::Mat expected;
    // The reference takes each level through dib_stretch itself, so this checks which levels are
    // applied and to what picture, not the stretch formula.
    cv::LUT(picture, ToneTable([](int v) { return dib_stretch(v, 50, 200); }), expected);
    EXPECT_TRUE(SameImage(Shown(view), expected)) << "the range alone, not the inverted preview";
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("Range: 50 200"));
}

// The range plot's handles: the low handle dragged past the high one swaps their roles and the drag
// goes on with the high end; the band dragged against an end stops there with its width kept.
TEST_F(ProcessingCommandsTest, RangeHandlesSwapAndTheBandStopsAtTheEnds) {
    CScopeView* view = NewImage(Picture());
    ASSERT_NE(view, nullptr);
    RunWithDialog<RangeDialog>(cmd::ID_PROCESS_RANGE, [](RangeDialog& dialog) {
        LevelPlot* plot = dialog.Plot();
        // 2 * 255 pixels cover the 255 steps from level 0 to 255, so neighbouring levels fall on
        // different pixels and the pixel XOf gives for a level reads back as that level. The test
        // needs the fixed size, since the dialog's layout could choose another.
        plot->resize(72 + 2 * 255 + 16, 200); // two pixels a level
        dialog.Low()->setValue(100);
        dialog.High()->setValue(150);
        const int y = plot->PlotRect().center().y();
        SendMouse(plot, QEvent::MouseButtonPress, {plot->XOf(100), y}, Qt::LeftButton, Qt::LeftButton);
        // Level 180 lies past the high handle at 150. The handle that stood still becomes the low
        // end and the dragged one the high end, giving 150 and 180.
        SendMouse(plot, QEvent::MouseMove, {plot->XOf(180), y}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(dialog.Low()->value(), 150);
        EXPECT_EQ(dialog.High()->value(), 180);
        SendMouse(plot, QEvent::MouseMove, {plot->XOf(160), y}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(dialog.High()->value(), 160) << "the drag goes on with the high end";
        SendMouse(plot, QEvent::MouseButtonRelease, {plot->XOf(160), y}, Qt::LeftButton, Qt::NoButton);
        // The band: 150..160 pushed far right stops at 245..255.
        SendMouse(plot, QEvent::MouseButtonPress, {plot->XOf(155), y}, Qt::LeftButton, Qt::LeftButton);
        // 600 pixels are 300 levels at this scale, far beyond the end. The band is 160 - 150 = 10
        // levels wide, so it stops with its high end at 255 and its low end at 245.
        SendMouse(plot, QEvent::MouseMove, {plot->XOf(155) + 600, y}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(dialog.Low()->value(), 245);
        EXPECT_EQ(dialog.High()->value(), 255);
        // Still the same drag: 800 pixels left of the press are 400 levels, so the band stops at
        // 0..10. It has to leave the right end again at once and keep its 10 levels, although the
        // pointer had gone well past that end.
        SendMouse(plot, QEvent::MouseMove, {plot->XOf(155) - 800, y}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(dialog.Low()->value(), 0);
        EXPECT_EQ(dialog.High()->value(), 10);
        SendMouse(plot, QEvent::MouseButtonRelease, {0, y}, Qt::LeftButton, Qt::NoButton);
        // The plot and the number fields hold the same levels after the drag; the checks above
        // read only the fields.
        EXPECT_EQ(plot->Low(), 0);
        EXPECT_EQ(plot->High(), 10);
        dialog.Reset();
        EXPECT_EQ(dialog.High()->value(), 255);
        dialog.reject();
    });
    RunWithDialog<BinaryDialog>(cmd::ID_PROCESS_BINARY, [](BinaryDialog& dialog) {
        LevelPlot* plot = dialog.Plot();
        plot->resize(72 + 2 * 255 + 16, 200);
        // The threshold opens on a value that depends on the random picture, so the press aims at
        // wherever the handle stands now.
        const int start = dialog.Threshold()->value(), y = plot->PlotRect().center().y();
        SendMouse(plot, QEvent::MouseButtonPress, {plot->XOf(start), y}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(plot, QEvent::MouseMove, {plot->XOf(40), y}, Qt::NoButton, Qt::LeftButton);
        SendMouse(plot, QEvent::MouseButtonRelease, {plot->XOf(40), y}, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(dialog.Threshold()->value(), 40);
        dialog.reject();
    });
}

TEST_F(ProcessingCommandsTest, CancelLeavesThePictureByteIdenticalInEveryLevelDialog) {
    CScopeView* view = NewImage(Picture());
    ASSERT_NE(view, nullptr);
    const PackedDib before = view->Document().Image()->Clone();
    const int rows = HistoryRows();
    RunWithDialog<RangeDialog>(cmd::ID_PROCESS_RANGE, [](RangeDialog& dialog) {
        // BestFit and PreviewInvert both change what is shown, so Cancel has a real preview to
        // discard here.
        dialog.BestFit();
        dialog.PreviewInvert();
        dialog.reject();
    });
    RunWithDialog<BinaryDialog>(cmd::ID_PROCESS_BINARY, [](BinaryDialog& dialog) {
        dialog.Threshold()->setValue(90);
        // Lets waiting events run, so that a preview queued by the new threshold is handled before
        // Cancel and not skipped.
        testsupport::Pump();
        dialog.reject();
    });
    const PackedDib& after = *view->Document().Image();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size()), 0);
    EXPECT_EQ(HistoryRows(), rows);
}

TEST_F(ProcessingCommandsTest, BinaryOpensOnTheBestFitThreshold) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    // Worked out before the dialog opens, from the document's own picture, because the picture is
    // random and no fixed number would do.
    const int best = dib_best_threshold(*view->Document().Image());
    const int rows = HistoryRows();
    RunWithDialog<BinaryDialog>(cmd::ID_PROCESS_BINARY, [best](BinaryDialog& dialog) {
        EXPECT_EQ(dialog.Threshold()->value(), best);
        dialog.Accept();
    });
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("Binary: %1").arg(best));
}

TEST_F(ProcessingCommandsTest, ExtractColorKeepsTheChosenChannelAsCvExtractChannel) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    RunWithDialog<ChoiceDialog>(cmd::ID_PROCESS_EXTRACT_COLOR, [](ChoiceDialog& dialog) {
        EXPECT_EQ(dialog.Value(), 1) << "opens on red";
        // The dialog counts its channels from 1 in the order red, green, so 2 is green. The
        // picture is stored blue, green, red and OpenCV counts from 0, which makes the same
        // channel index 1 in the reference below.
        dialog.Choose(2);
        dialog.accept();
    });
    cv::Mat green;
    cv::extractChannel(picture, green, 1);
    EXPECT_TRUE(SameImage(Shown(view), green));
    EXPECT_EQ(NewestLabel(), QStringLiteral("Extract Color: Green"));
}

TEST_F(ProcessingCommandsTest, DenoiseDialogPreviewsAtOnceAndCommitsTheDirectCall) {
    cv::Mat picture = Picture();
    // Blurring leaves neighbouring pixels alike. In pure noise the patches hardly resemble each
    // other, and non-local means works by averaging patches that do.
    cv::GaussianBlur(picture, picture, cv::Size(5, 5), 2);
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    const int rows = HistoryRows();
    cv::Mat expected;
    // The start values in OpenCV's order: strength 5 for brightness and again for colour, then a
    // patch of 7 and a search window of 21. The dialog has one slider for both strengths, so its
    // values below are 5, 7, 21.
    cv::fastNlMeansDenoisingColored(picture, expected, 5, 5, 7, 21);
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_NON_LOCAL_MEANS, [&](AdjustDialog& dialog) {
        // The first preview comes from the event loop after the dialog is shown. qWaitFor keeps
        // that loop running and returns as soon as the pictures match; the 10 seconds are only the
        // limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return SameImage(Shown(view), expected); }, 10000))
            << "the first preview, with the start values";
        ASSERT_NE(dialog.DefaultsButton(), nullptr);
        EXPECT_FALSE(dialog.DefaultsButton()->isEnabled());
        // Slider 1 is the patch size. Leaving its start value is what enables the defaults button,
        // and the changed picture shows that the move was previewed.
        dialog.MoveSlider(1, 12);
        EXPECT_TRUE(dialog.DefaultsButton()->isEnabled());
        EXPECT_FALSE(SameImage(Shown(view), expected));
        dialog.DefaultsButton()->click();
        EXPECT_EQ(dialog.Values(), (std::vector<int>{5, 7, 21}));
        EXPECT_TRUE(SameImage(Shown(view), expected)) << "the start values previewed again";
        dialog.Commit();
    });
    EXPECT_TRUE(SameImage(Shown(view), expected));
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("Denoise"));
}

TEST_F(ProcessingCommandsTest, LaplacianAndDecolorizationFollowTheirGates) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    // The picture has 24 bits, which this command asks for. Its result has one channel of 8 bits,
    // so running it closes its own gate and opens the one for a grey picture, which the checks
    // below follow.
    ASSERT_TRUE(Enabled(cmd::ID_PROCESS_DECOLORIZATION));
    Run(cmd::ID_PROCESS_DECOLORIZATION);
    // cv::decolor writes two results and needs a place for both; the colour boosted one is not
    // compared.
    cv::Mat grey, boost;
    cv::decolor(picture, grey, boost);
    EXPECT_TRUE(SameImage(Shown(view), grey));
    EXPECT_FALSE(Enabled(cmd::ID_PROCESS_DECOLORIZATION)) << "24 bits only";
    EXPECT_TRUE(Enabled(cmd::ID_PROCESS_LAPLACIAN_SHARPEN)) << "an identity grey picture";
    // Counted again here, so that the state decolorization added is not taken for the
    // sharpening's.
    const int rows = HistoryRows();
    Run(cmd::ID_PROCESS_LAPLACIAN_SHARPEN);
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_sharpen"));
}

TEST_F(ProcessingCommandsTest, WhiteBalanceMakesTheSelectionNeutral) {
    // A grey picture under a warm light, with a blue patch outside the reference area.
    cv::Mat picture(60, 80, CV_8UC3, cv::Scalar(90, 120, 160));
    picture(cv::Rect(0, 40, 80, 20)).setTo(cv::Scalar(200, 40, 40));
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(cmd::ID_PROCESS_WHITE_BALANCE)) << "no selection";
    // Rows 5 to 24, well above the blue patch that begins at row 40, so the reference area holds
    // the one colour 90, 120, 160.
    view->SetSelection(QRectF(10, 5, 40, 20));
    ASSERT_TRUE(Enabled(cmd::ID_PROCESS_WHITE_BALANCE));
    const int rows = HistoryRows();
    Run(cmd::ID_PROCESS_WHITE_BALANCE);
    // The mean is taken over the same rectangle that was selected, in the picture after the
    // command.
    const cv::Scalar mean = cv::mean(Shown(view)(cv::Rect(10, 5, 40, 20)));
    // Neutral means that the three channel means agree. The target is their own average, so the
    // test leaves the brightness open: at a grey of (90 + 120 + 160) / 3 = 123 the 2 per cent
    // allow about 2.5 levels.
    const double grey = (mean[0] + mean[1] + mean[2]) / 3;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean[c], grey, grey * 0.02) << c;
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_whitebalance"));
}

// The colour table of a grey picture takes the gradient between the chosen colours; the indices stay;
// OK commits one labelled state, Cancel puts the grey table back byte for byte.
TEST_F(ProcessingCommandsTest, PseudoColourRecoloursTheGreyTableAndCancelRestoresIt) {
    // The frame is made by hand, as NewImage attaches a picture of 24 bits and this command needs
    // one with a colour table.
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    PackedDib grey = testsupport::RandomDib(40, 30, 8, 11);
    // Entry i holds the grey i. The command takes a picture of 8 bits with such a table and
    // refuses one with other colours, as the gate test further down shows.
    for (int i = 0; i < 256; ++i)
        grey.colorTable()[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    frame->View()->AttachImage(std::make_unique<PackedDib>(grey.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    CScopeView* view = frame->View();
    const int rows = HistoryRows();

    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [](FilterSheet& sheet) {
        EXPECT_EQ(sheet.PreviewImage(sheet.Settings().page).size(), QSize(40, 30))
            << "the whole small picture";
        sheet.reject();
    });
    RunWithDialog<PseudoColourDialog>(cmd::ID_PROCESS_PSEUDO_COLOR, [](PseudoColourDialog& dialog) {
        // Setting the colour and emitting the signal take the place of a pick by the user, so the
        // dialog previews the new gradient without a colour chooser being opened.
        dialog.EndButton()->SetColor(QColor(0, 0, 255));
        emit dialog.EndButton()->colorChosen(QColor(0, 0, 255));
        testsupport::Pump();
        dialog.reject();
    });
    const PackedDib& cancelled = *view->Document().Image();
    ASSERT_EQ(cancelled.size(), grey.size());
    EXPECT_EQ(std::memcmp(cancelled.data(), grey.data(), grey.size()), 0);
    EXPECT_EQ(HistoryRows(), rows);

    RunWithDialog<PseudoColourDialog>(cmd::ID_PROCESS_PSEUDO_COLOR, [](PseudoColourDialog& dialog) {
        // The dialog opens with its own start and end colours: the blue chosen before Cancel,
        // which would be 0x0000FF, has not been kept.
        EXPECT_EQ(dialog.StartColour(), RgbValue(0xFF0000));
        EXPECT_EQ(dialog.EndColour(), RgbValue(0xFF8040));
        dialog.StartButton()->SetColor(QColor(0, 0, 0));
        emit dialog.StartButton()->colorChosen(QColor(0, 0, 0));
        dialog.EndButton()->SetColor(QColor(0, 255, 0));
        emit dialog.EndButton()->colorChosen(QColor(0, 255, 0));
        dialog.accept();
    });
    const PackedDib& shown = *view->Document().Image();
    // One step of the gradient for each of the 256 table entries, from black to full green.
    const std::vector<RgbValue> steps = HlsGradient(0x000000, 0x00FF00, 256);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD e = shown.colorTable()[i];
        // An RGBQUAD stores blue first, so the entry is put together by hand as 0xRRGGBB to match
        // an RgbValue; red 0, green 255 and blue 0 make 0x00FF00.
        EXPECT_EQ(RgbValue(e.rgbRed) << 16 | RgbValue(e.rgbGreen) << 8 | e.rgbBlue, steps[std::size_t(i)])
            << i;
    }
    EXPECT_TRUE(SameImage(MatOf(shown), MatOf(grey))) << "indices unchanged";
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_pdpseudocolor"));
}

// Apply commits one state per click, Undo takes this sheet's states back, OK applies only what Apply
// has not applied, Cancel keeps what was applied.
TEST_F(ProcessingCommandsTest, FilterSheetAppliesUndoesAndCommitsOnlyWhatWasNotApplied) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    const PackedDib before = view->Document().Image()->Clone();
    const int rows = HistoryRows();
    // Only the strength is set here, so the filter and size keep their defaults. The sheet is set
    // by hand below to low pass, size 0 and strength 10, and both have to describe the same filter
    // for the pictures to match.
    FilterSheetSettings lowPass;
    lowPass.strength = 10;
    PackedDib once = before.Clone();
    ASSERT_TRUE(apply_filter_page(once, FilterPage::Enhance, lowPass));
    // The second Apply works on the result of the first, so its reference is filtered from once
    // and not from the opening picture.
    PackedDib twice = once.Clone();
    ASSERT_TRUE(apply_filter_page(twice, FilterPage::Enhance, lowPass));

    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        sheet.Pages()->setCurrentIndex(int(FilterPage::Enhance));
        sheet.Choice(FilterPage::Enhance, "filter", int(EnhanceFilter::LowPass))->click();
        sheet.Choice(FilterPage::Enhance, "size", 0)->click();
        sheet.Strength(FilterPage::Enhance)->setValue(10);
        EXPECT_FALSE(sheet.UndoButton()->isEnabled());
        sheet.ApplyButton()->click();
        sheet.ApplyButton()->click();
        EXPECT_EQ(sheet.Commits(), 2);
        EXPECT_TRUE(SameImage(Shown(view), MatOf(twice)));
        sheet.UndoButton()->click();
        sheet.UndoButton()->click();
        EXPECT_FALSE(sheet.UndoButton()->isEnabled());
        // A click on a disabled button does nothing in Qt, so this third Undo must not reach back
        // to states from before the sheet was opened.
        sheet.UndoButton()->click();
        const PackedDib& back = *view->Document().Image();
        EXPECT_EQ(std::memcmp(back.data(), before.data(), before.size()), 0) << "back to the opening picture";
        // After the two undone states this Apply commits the picture afresh. OK then finds nothing
        // left to do, so the history ends one row longer than it began, not two.
        sheet.ApplyButton()->click();
        sheet.accept();
    });
    EXPECT_TRUE(SameImage(Shown(view), MatOf(once))) << "OK after Apply adds nothing";
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_pdenhancement"));

    // The second sheet starts from the picture called once, and rows still counts from before the
    // first sheet. Its single Apply therefore makes rows + 2.
    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        EXPECT_EQ(sheet.Pages()->currentIndex(), int(FilterPage::Enhance)) << "the page last used";
        EXPECT_EQ(sheet.Strength(FilterPage::Enhance)->value(), 10) << "settings kept";
        sheet.Pages()->setCurrentIndex(int(FilterPage::Edge));
        sheet.Choice(FilterPage::Edge, "filter", int(EdgeFilter::Variance))->click();
        EXPECT_FALSE(sheet.PreviewImage(FilterPage::Edge).isNull());
        sheet.ApplyButton()->click();
        sheet.reject();
    });
    // The edge filter's reference starts from once as well, since that is the picture the second
    // sheet was opened on.
    PackedDib deviation = once.Clone();
    FilterSheetSettings variance;
    variance.edge.filter = EdgeFilter::Variance;
    ASSERT_TRUE(apply_filter_page(deviation, FilterPage::Edge, variance));
    EXPECT_TRUE(SameImage(Shown(view), MatOf(deviation))) << "Cancel keeps what Apply committed";
    EXPECT_EQ(HistoryRows(), rows + 2);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_pdedge"));
}

// The Curve dialog: a point pulled up from the middle of the line previews the spline's table on
// every channel (as OpenCV's LUT maps it); Apply commits it and Cancel keeps it (one state); a
// second opening cancelled leaves the picture byte for byte.
TEST_F(ProcessingCommandsTest, CurveDragPreviewsAppliesAndCancelKeepsTheAppliedState) {
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Enabled(cmd::ID_PROCESS_CURVE));
    const int rows = HistoryRows();
    std::array<int, 256> table{};
    // The points the drag should leave behind: the two ends of the straight line and the one
    // pulled from 128 up to 190.
    ASSERT_TRUE(CurveTableFromPoints(std::vector<CurvePoint>{{0, 0}, {128, 190}, {255, 255}}, table));
    cv::Mat expected;
    cv::LUT(picture, ToneTable([&](int i) { return table[std::size_t(i)]; }), expected);
    RunWithDialog<CurveDialog>(cmd::ID_PROCESS_CURVE, [&](CurveDialog& dialog) {
        CurveBox* box = dialog.Box();
        // The press lands on the straight line, where no point exists yet, and makes one. The stop
        // at 170 on the way must leave nothing behind: only the position at release may count in
        // the points and the preview.
        SendMouse(box, QEvent::MouseButtonPress, box->PositionOf(128, 128), Qt::LeftButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseMove, box->PositionOf(128, 170), Qt::NoButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseMove, box->PositionOf(128, 190), Qt::NoButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, box->PositionOf(128, 190), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(dialog.Edit().Points(0), (std::vector<CurvePoint>{{0, 0}, {128, 190}, {255, 255}}));
        EXPECT_TRUE(SameImage(Shown(view), expected)) << "previewed on release";
        EXPECT_EQ(HistoryRows(), rows) << "a preview commits nothing";
        dialog.ApplyButton()->click();
        EXPECT_EQ(HistoryRows(), rows + 1);
        // Cancel comes after Apply with no change in between, so it has no preview to discard and
        // must not take the applied state back.
        dialog.reject();
    });
    EXPECT_TRUE(SameImage(Shown(view), expected)) << "Cancel keeps what Apply committed";
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_pdcurve"));

    // The snapshot is taken after the first dialog, so the second one is measured against the
    // applied curve and not against the original picture.
    const PackedDib before = view->Document().Image()->Clone();
    RunWithDialog<CurveDialog>(cmd::ID_PROCESS_CURVE, [&](CurveDialog& dialog) {
        // This drag changes the curve of one channel button instead of the one the dialog opens
        // on. Pulling 60 down to 10 alters the shown picture, which gives Cancel something to
        // discard.
        dialog.ChannelButton(1)->click();
        CurveBox* box = dialog.Box();
        SendMouse(box, QEvent::MouseButtonPress, box->PositionOf(60, 60), Qt::LeftButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseMove, box->PositionOf(60, 10), Qt::NoButton, Qt::LeftButton);
        SendMouse(box, QEvent::MouseButtonRelease, box->PositionOf(60, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(SameImage(Shown(view), MatOf(before)));
        dialog.reject();
    });
    const PackedDib& after = *view->Document().Image();
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size()), 0);
    EXPECT_EQ(HistoryRows(), rows + 1);
}

// The restoration commands without a dialog equal the library's direct call and commit one labelled
// state; a picture their menu allows but the call does not take (a colour table that is not grey) is
// named as an unsupported format and nothing is committed.
TEST_F(ProcessingCommandsTest, RestorationCommandsEqualTheDirectCallOrNameTheUnsupportedFormat) {
    const struct {
        unsigned id;
        const char* label;
        // The direct calls work in place and return 0 on success.
        int (*call)(PackedDib&);
    } cases[] = {{cmd::ID_PROCESS_ADAPTIVE_WIENER, "ids_den", pxwk_awf},
                 {cmd::ID_PROCESS_AMSR, "ids_amsr", pxwk_amsr},
                 {cmd::ID_PROCESS_DEINTERLACE, "ids_deinterlace", pxwk_deinterlace}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CScopeView* view = NewImage(Picture());
        ASSERT_NE(view, nullptr);
        // The clone is taken before the command runs, so the direct call and the command start
        // from the same bytes.
        PackedDib expected = view->Document().Image()->Clone();
        ASSERT_EQ(c.call(expected), 0);
        const int rows = HistoryRows();
        Run(c.id);
        EXPECT_TRUE(SameImage(Shown(view), MatOf(expected)));
        EXPECT_EQ(HistoryRows(), rows + 1);
        EXPECT_EQ(NewestLabel(), lngx_string(c.label));
        CloseWindows();
    }
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    // Red runs against the index, from 255 at entry 0 to 0 at entry 255, so the table is no grey
    // ramp.
    PackedDib palette = PackedDib::Create(16, 8, 8);
    for (int i = 0; i < 256; ++i)
        palette.colorTable()[i].rgbRed = std::uint8_t(255 - i);
    frame->View()->AttachImage(std::make_unique<PackedDib>(palette.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    const int rows = HistoryRows();
    for (unsigned id :
         {cmd::ID_PROCESS_AMSR, cmd::ID_PROCESS_NON_LOCAL_MEANS, cmd::ID_PROCESS_LOCAL_COLOR_CORRECTION}) {
        // Declared inside the loop, so a command that shows no message leaves it empty and fails
        // the comparison instead of passing on the text of the command before it.
        QString shown;
        // The message box is modal and holds Run until it is closed, so the timer is set first. It
        // reads the text and rejects the box, after which Run can return.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->reject();
            }
        });
        Run(id);
        EXPECT_EQ(shown, lngx_string("ids_unsupportformat")) << id;
    }
    // One check for all three commands, as none of them may add a row.
    EXPECT_EQ(HistoryRows(), rows);
    const PackedDib& after = *frame->View()->Document().Image();
    EXPECT_EQ(std::memcmp(after.data(), palette.data(), palette.size()), 0);
}

// The previews show the picture's corner; a drag moves the part shown, once a drag, within the
// picture; a picture smaller than the preview does not move.
TEST_F(ProcessingCommandsTest, FilterPreviewFollowsTheDragInsideThePicture) {
    CScopeView* view = NewImage(Picture(400, 300));
    ASSERT_NE(view, nullptr);
    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        sheet.Pages()->setCurrentIndex(int(FilterPage::Enhance));
        const QImage corner = sheet.PreviewImage(FilterPage::Enhance);
        // The offset grows by start minus end: 100 - 70 = 30 to the right and 100 - 90 = 10 down.
        // Dragging the picture left and up brings parts further right and down into view.
        sheet.DragPreview({100, 100}, {70, 90});
        EXPECT_EQ(sheet.PreviewOffset(), QPoint(30, 10));
        EXPECT_NE(sheet.PreviewImage(FilterPage::Enhance), corner);
        // The second drag starts from the offset (30, 10). Across, 30 - 100 = -70 is held at 0;
        // down, 10 + 1000 = 1010 is held at 300 - 120 = 180, the last offset at which a preview
        // 120 pixels high is still filled.
        sheet.DragPreview({0, 0}, {100, -1000});
        EXPECT_EQ(sheet.PreviewOffset(), QPoint(0, 300 - 120)) << "held inside the picture";
        sheet.reject();
    });
    CloseWindows();
    ASSERT_NE(NewImage(Picture(100, 80)), nullptr);
    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        // The same drag that moved the large picture by (30, 10); a picture of 100 x 80 leaves no
        // room to move.
        sheet.DragPreview({100, 100}, {70, 90});
        EXPECT_EQ(sheet.PreviewOffset(), QPoint(0, 0));
        sheet.reject();
    });
}

// The Kernel page: the first opening writes the default lists to the user kernel files; a stored
// kernel takes its sorted place, is kept in the files for the next opening, and Apply convolves
// with it and commits one "kernel" state.
TEST_F(ProcessingCommandsTest, KernelPageKeepsUserKernelsAndAppliesTheChosenOne) {
    QString folder;
    ASSERT_TRUE(GetUserDataFilePath(&folder, QString()));
    // Both files are removed and the first opening flag is set, so the sheet has to write its
    // default lists. Kernels left by another run would otherwise upset the counts of 25 and 9
    // below.
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(kConvolutionKernelFile)));
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(kMorphologyKernelFile)));
    if (const auto profile = OpenProcessingProfile())
        settings::Put(*profile, settings::kFilterFirstOpen, 1);
    CScopeView* view = NewImage(Picture());
    ASSERT_NE(view, nullptr);
    const PackedDib before = view->Document().Image()->Clone();
    const int rows = HistoryRows();
    KernelGrid cells;
    // Nine cells, row by row, for a 3 x 3 kernel: a cross of ones round a 2, with empty corners.
    cells.cells = {0, 1, 0, 1, 2, 1, 0, 1, 0};
    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(kConvolutionKernelFile))));
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(kMorphologyKernelFile))));
        sheet.Pages()->setCurrentIndex(int(FilterPage::Kernel));
        sheet.Choice(FilterPage::Kernel, "type", int(KernelPageType::Convolution))->click();
        EXPECT_EQ(sheet.KernelList()->count(), 25);
        // kernel_of_grid gives an optional, and it is dereferenced unchecked because this grid has
        // values other than 0.
        sheet.StoreKernel(*kernel_of_grid(cells, u"Plus 3x3"));
        EXPECT_EQ(sheet.KernelList()->currentItem()->text(), QStringLiteral("Plus 3x3"));
        // Rows count from 0, so the new kernel is the thirteenth of 26, and it is selected at
        // once, ready for Apply.
        EXPECT_EQ(sheet.KernelList()->currentRow(), 12) << "after laplace 7x7, before sculpt";
        sheet.Strength(FilterPage::Kernel)->setValue(10);
        sheet.ApplyButton()->click();
        EXPECT_EQ(sheet.Commits(), 1);
        // Cancel keeps both the applied picture and the stored kernel: the second opening below
        // finds 26 entries.
        sheet.reject();
    });
    // The reference is convolved from the snapshot taken before the sheet opened, with the
    // strength of 10 that was set in the sheet.
    PackedDib expected = before.Clone();
    ASSERT_TRUE(dib_convolve(expected, *kernel_of_grid(cells, u"Plus 3x3"), 1, 10));
    EXPECT_TRUE(SameImage(Shown(view), MatOf(expected)));
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), lngx_string("ids_pdkernel"));

    RunWithDialog<FilterSheet>(cmd::ID_PROCESS_FILTER, [&](FilterSheet& sheet) {
        EXPECT_EQ(sheet.Pages()->currentIndex(), int(FilterPage::Kernel));
        EXPECT_EQ(sheet.KernelList()->count(), 26) << "read back from the files";
        EXPECT_EQ(sheet.KernelList()->currentRow(), 12);
        // The stored kernel is the selected one again at row 12, so this removes it and the list
        // goes back to its 25 defaults.
        sheet.RemoveSelectedKernel();
        EXPECT_EQ(sheet.KernelList()->count(), 25);
        sheet.Choice(FilterPage::Kernel, "type", int(KernelPageType::Morphological))->click();
        EXPECT_EQ(sheet.KernelList()->count(), 9);
        sheet.reject();
    });
    // Read from the files after the sheet was cancelled, which shows that removing a kernel is
    // written out and does not wait for OK.
    UserKernelLists stored;
    load_user_kernels(stored, folder.toStdString(), true);
    EXPECT_FALSE(kernel_index(stored.convolution, u"Plus 3x3"));
    EXPECT_EQ(stored.convolution.size(), 25u);
}

// The kernel editor: a new kernel starts 3 x 3 with the anchor in the middle; changing the box
// empties the cells and centres the anchor; OK needs a name and a value other than 0.
TEST_F(ProcessingCommandsTest, KernelEditorBuildsTheKernelOfItsCells) {
    std::vector<KERNAL> list;
    append_default_convolution_kernels(list);
    // A null kernel starts a new one; further down the editor is given an entry of the list to
    // edit.
    KernelEditor editor(list, nullptr);
    // Cells count from 0, so 1 is the middle of three.
    EXPECT_EQ(editor.AnchorX()->value(), 1);
    // Problem names one reason at a time as a string table key, and holds nothing when the kernel
    // can be saved. The missing name comes before the missing value, which is why the second check
    // needs the name filled in first.
    EXPECT_EQ(editor.Problem().value_or(""), std::string("ids_pdmustname"));
    editor.Name()->setText(QStringLiteral("Mine"));
    EXPECT_EQ(editor.Problem().value_or(""), std::string("ids_pdinputvalue"));
    editor.Cell(1, 1)->setValue(7);
    editor.Columns()->setValue(5);
    EXPECT_EQ(editor.Cell(1, 1)->value(), 0) << "a new box starts empty";
    // The middle of five columns is 5 / 2 = 2.
    EXPECT_EQ(editor.AnchorX()->value(), 2);
    // Cell takes the column first and the row second: column 4 exists only since the box became 5
    // wide.
    editor.Cell(4, 0)->setValue(1);
    editor.Cell(2, 1)->setValue(-3);
    EXPECT_FALSE(editor.Problem());
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const KERNAL& k = editor.Result();
    EXPECT_EQ(k.cols, 5);
    // A tap is a cell's offset from the anchor, with rows counted upwards. The anchor is at column
    // 2, row 1, so cell (4, 0) gives 4 - 2 = 2 and 1 - 0 = 1, and cell (2, 1) is the anchor itself
    // with (0, 0). Empty cells give no tap.
    EXPECT_EQ(k.taps, (std::vector<KernelTap>{{2, 1}, {0, 0}}));
    EXPECT_EQ(k.weights, (std::vector<std::int32_t>{0, -3}));
    // The name Mine is not in the list, so saving adds a kernel and replaces none.
    EXPECT_FALSE(editor.Replaces());

    // Editing a listed kernel shows its weights; saving it unchanged under its name asks nothing.
    const KERNAL& laplace =
        *std::find_if(list.begin(), list.end(), [](const KERNAL& c) { return c.name == u"laplace 3x3"; });
    // The editor is given a pointer into list, so the list must not grow or shrink while this
    // editor is in use.
    KernelEditor again(list, &laplace);
    EXPECT_EQ(again.Name()->text(), QStringLiteral("laplace 3x3"));
    const KernelGrid shown = grid_of_kernel(laplace);
    EXPECT_EQ(again.Cell(1, 1)->value(), shown.at(1, 1));
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.Replaces());
    // The kernel goes into the cells and comes back out equal, so opening and saving a listed
    // kernel loses nothing.
    EXPECT_EQ(again.Result(), laplace);
}

// Counting that holds every picture, as an open count does its window's.
class HoldingEverything : public CountingAttachment {
public:
    // The argument is ignored, so the answer holds for whichever window a command asks about.
    bool HoldsPicture(const QObject*) const override { return true; }
};

// Which pictures each kind of command takes: every picture the window may change; all but deep
// colour; 8 or 24 bits; 24 bits; colour pictures. A SER sequence's frame and a picture counting holds
// take none.
TEST_F(ProcessingCommandsTest, CommandsFollowTheirPictureGates) {
    // Inside this test the name hides the Picture function of the fixture header. The two last
    // members have defaults, so most entries below give just a name and a DIB.
    struct Picture {
        const char* name;
        PackedDib dib;
        ChildFrameClass window = ChildFrameClass::ImageFrame;
        bool counted = false;
    };
    std::vector<Picture> pictures;
    pictures.push_back({"1 bit", PackedDib::Create(16, 8, 1)});
    PackedDib palette = PackedDib::Create(16, 8, 8);
    for (int i = 0; i < 256; ++i)
        palette.colorTable()[i].rgbRed = std::uint8_t(255 - i);
    pictures.push_back({"palette", std::move(palette)});
    pictures.push_back({"identity grey", PackedDib::Create(16, 8, 8)});
    pictures.push_back({"24 bits", testsupport::RandomDib(16, 8, 24, 4)});
    pictures.push_back({"48 bits", testsupport::RandomDib(16, 8, 48, 5)});
    pictures.push_back({"SER frame", testsupport::RandomDib(16, 8, 24, 6), ChildFrameClass::SerFrame});
    pictures.push_back(
        {"counting attached", testsupport::RandomDib(16, 8, 24, 7), ChildFrameClass::ImageFrame, true});
    struct Gate {
        unsigned id;
        // The position in this array is the index into pictures, so the order here and the order
        // of the push_back calls above have to stay the same.
        std::array<bool, 7> enabled; // 1 bit, palette, identity grey, 24, 48, SER, counting attached
    };
    const std::vector<Gate> gates = {
        {cmd::ID_IMAGE_INVERT, {true, true, true, true, true, false, false}},
        {cmd::ID_PROCESS_COLOR_QUANTIZE, {true, true, true, true, true, false, false}},
        {cmd::ID_ROTATE_90, {true, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_GAMMA, {true, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_RANGE, {true, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_CURVE, {true, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_ADAPTIVE_WIENER, {false, true, true, true, true, false, false}},
        {cmd::ID_PROCESS_LAPLACIAN_SHARPEN, {false, true, true, true, true, false, false}},
        {cmd::ID_PROCESS_BILATERAL, {false, true, true, true, true, false, false}},
        {cmd::ID_PROCESS_LOCAL_COLOR_CORRECTION, {false, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_NON_LOCAL_MEANS, {false, true, true, true, false, false, false}},
        {cmd::ID_PROCESS_BM3D, {false, false, true, true, true, false, false}},
        {cmd::ID_PROCESS_EDGE_PRESERVING_SMOOTH, {false, false, false, true, true, false, false}},
        {cmd::ID_PROCESS_DETAIL_ENHANCE, {false, false, false, true, true, false, false}},
        {cmd::ID_PROCESS_DECOLORIZATION, {false, false, false, true, false, false, false}},
        {cmd::ID_PROCESS_GRAY_SCALE, {false, true, false, true, false, false, false}},
        {cmd::ID_PROCESS_PSEUDO_COLOR, {true, false, true, false, false, false, false}},
        {cmd::ID_PROCESS_FILTER, {false, true, true, true, false, false, false}},
    };
    // The host is given the address of this local, so the earlier attachment has to be put back
    // before the test ends. That happens at the end of each round below.
    HoldingEverything holding;
    // Whatever counting the application has registered, kept so that it can be offered again.
    CountingAttachment* counting = TheMainHost().Find<CountingAttachment>();
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        SCOPED_TRACE(pictures[p].name);
        auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(pictures[p].window, 130));
        ASSERT_NE(frame, nullptr);
        // The view takes ownership of what it is given, so it gets a clone and the list keeps its
        // own picture.
        frame->View()->AttachImage(std::make_unique<PackedDib>(pictures[p].dib.Clone()));
        main().mdiArea()->setActiveSubWindow(frame);
        testsupport::Pump();
        if (pictures[p].counted)
            TheMainHost().Offer<CountingAttachment>(&holding);
        // Each of the 18 commands is checked against each of the 7 pictures, 126 checks in all.
        // EXPECT is used so that one wrong gate does not hide the others, and the original
        // counting is put back afterwards in any case.
        for (const Gate& g : gates)
            EXPECT_EQ(Enabled(g.id), g.enabled[p]) << g.id;
        TheMainHost().Offer<CountingAttachment>(counting);
        CloseWindows();
    }
}

// The dialogs' slider values as the library calls take them: odd non-local means windows, the BM3D
// block a power of two above the value with a search window beyond it, and a local colour correction
// whose stronger setting is the narrower surround.
TEST(ProcessingDialogMappings, SlidersReachTheLibraryCallsAsTheirMappings) {
    // An even size goes up to the next odd one, which gives the window a middle pixel; an odd size
    // stays as it is, and 0 becomes 1.
    EXPECT_EQ(OddWindow(8), 9);
    EXPECT_EQ(OddWindow(21), 21);
    EXPECT_EQ(OddWindow(0), 1);
    // Pairs of slider value and block size. The power of two lies strictly above the value, so 4
    // gives 8 and not 4.
    const int blocks[][2] = {{1, 2}, {2, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 16}, {16, 32}};
    for (const auto& b : blocks)
        EXPECT_EQ(Bm3dBlockSize(b[0]), b[1]) << b[0];
    // The search window stays as set while it is larger than the block. Otherwise it becomes the
    // block plus one: 8 with a block of 8 gives 9, and 4 with a block of 32 gives 33.
    EXPECT_EQ(Bm3dSearchWindow(16, 8), 16);
    EXPECT_EQ(Bm3dSearchWindow(8, 8), 9);
    EXPECT_EQ(Bm3dSearchWindow(4, 32), 33);

    cv::Mat grey(24, 32, CV_8UC1);
    cv::randu(grey, 0, 256);
    PackedDib source = PackedDib::Create(grey.cols, grey.rows, 8);
    // The rows are copied one by one through topRow, as a DIB may store them bottom up while a
    // cv::Mat runs top down.
    for (int y = 0; y < grey.rows; ++y)
        std::memcpy(source.topRow(y), grey.ptr(y), std::size_t(grey.cols));
    struct Mapping {
        const char* name;
        AdjustDialogSpec spec;
        std::vector<int> values;
        std::function<int(PackedDib&)> direct; // empty: the values compute nothing
    };
    // The direct calls spell out what the sliders should turn into. Non-local means 5, 8, 21
    // passes the strength twice and makes the window 9. BM3D 2, 2, 4 makes the block 4 and so the
    // search window 5. The colour correction counts backwards, 101 minus the value, so 100 calls
    // with 1 and 1 calls with 100.
    const Mapping mappings[] = {
        {"nlm", NonLocalMeansSpec(), {5, 8, 21}, [](PackedDib& d) { return pxwk_nlm(d, 5, 5, 9, 21); }},
        {"nlm strength 1", NonLocalMeansSpec(), {1, 7, 21}, {}},
        {"bm3d", Bm3dSpec(), {3, 4, 16}, [](PackedDib& d) { return pxwk_bm3d(d, 3, 8, 16); }},
        {"bm3d small search", Bm3dSpec(), {2, 2, 4}, [](PackedDib& d) { return pxwk_bm3d(d, 2, 4, 5); }},
        {"bm3d strength 1", Bm3dSpec(), {1, 4, 16}, {}},
        {"llc 100", LocalColourCorrectionSpec(), {100}, [](PackedDib& d) { return pxwk_llc(d, 1); }},
        {"llc 1", LocalColourCorrectionSpec(), {1}, [](PackedDib& d) { return pxwk_llc(d, 100); }},
    };
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        PackedDib ours = source.Clone();
        // operation turns the slider values into a function on a picture, and that function says
        // whether it computed anything.
        const bool done = m.spec.operation(m.values, 0)(&ours);
        // An empty std::function converts to false, so the entries without a direct call expect
        // the operation to report that nothing was done.
        EXPECT_EQ(done, bool(m.direct));
        if (!m.direct)
            continue;
        // A second clone of the same source, as both calls change their picture in place.
        PackedDib direct = source.Clone();
        ASSERT_EQ(m.direct(direct), 0);
        EXPECT_EQ(std::memcmp(ours.data(), direct.data(), direct.size()), 0);
    }
    const AdjustDialogSpec bm3d = Bm3dSpec();
    // Strength 1 is the value for which the mapping above computes nothing, so starting there
    // leaves the first preview equal to the picture.
    EXPECT_EQ(bm3d.sliders[0].start, 1) << "BM3D opens showing the picture unchanged";
    EXPECT_EQ(bm3d.label({2, 4, 16}), QStringLiteral("BM3D"));
}

} // namespace
