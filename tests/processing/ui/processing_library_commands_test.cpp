// The Image and Process commands whose work is one library call (BM3D, edge-preserving smoothing,
// color quantize, auto correction): the result equals the call, one labelled undo state, and a
// failed call is said.

#include "processing_commands_fixture.h"

namespace {

// BM3D from the menu: the grey picture unchanged at strength 1, a stronger strength previews the
// library's result, OK commits it as one "BM3D" state; Defaults goes back to strength 1.
TEST_F(ProcessingCommandsTest, Bm3dDialogPreviewsTheLibraryAndCommitsOneState) {
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    PackedDib grey = PackedDib::Create(48, 40, 8);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            grey.topRow(y)[x] = std::uint8_t((x * 5 + y * 3 + (x * 7919 + y * 104729) % 23) & 0xff);
    frame->View()->AttachImage(std::make_unique<PackedDib>(grey.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    // The window shows the preview over its picture: what it shows is looked up again each time.
    auto same = [frame](const PackedDib& picture) {
        const PackedDib& shown = *frame->View()->Document().Shown();
        return shown.size() == picture.size() &&
               std::memcmp(shown.data(), picture.data(), picture.size()) == 0;
    };
    PackedDib expected = grey.Clone();
    ASSERT_EQ(pxwk_bm3d(expected, 4, 8, 16), 0);
    const int rows = HistoryRows();
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_BM3D, [&](AdjustDialog& dialog) {
        QTest::qWait(300);
        EXPECT_TRUE(same(grey)) << "strength 1 changes nothing";
        EXPECT_EQ(dialog.Values(), (std::vector<int>{1, 4, 16}));
        dialog.MoveSlider(0, 4);
        EXPECT_TRUE(same(expected));
        dialog.DefaultsButton()->click();
        EXPECT_TRUE(same(grey));
        dialog.MoveSlider(0, 4);
        dialog.Commit();
    });
    EXPECT_TRUE(same(expected));
    EXPECT_EQ(HistoryRows(), rows + 1);
    EXPECT_EQ(NewestLabel(), QStringLiteral("BM3D"));
}

// Edge Preserving Smooth of a deep-colour picture with the normalised convolution chosen: the
// library's 16-bit result, committed once.
TEST_F(ProcessingCommandsTest, EdgePreservingSmoothTakesDeepColourAndTheChosenFilter) {
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    const PackedDib deep = testsupport::RandomDib(40, 30, 48, 12);
    frame->View()->AttachImage(std::make_unique<PackedDib>(deep.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    PackedDib expected = deep.Clone();
    ASSERT_EQ(pxwk_edgepreservingsmooth(expected, 2, 60, 40), 0);
    const int rows = HistoryRows();
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_EDGE_PRESERVING_SMOOTH, [&](AdjustDialog& dialog) {
        dialog.ChooseKind(1);
        EXPECT_EQ(dialog.Model(), 1);
        dialog.Commit();
    });
    const PackedDib& shown = *frame->View()->Document().Image();
    ASSERT_EQ(shown.bitCount(), 48);
    EXPECT_EQ(std::memcmp(shown.data(), expected.data(), expected.size()), 0);
    EXPECT_EQ(HistoryRows(), rows + 1);
}

TEST_F(ProcessingCommandsTest, ColourQuantizeOfDeepColourTo24BitsKeepsTheHighBytes) {
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    const PackedDib deep = testsupport::RandomDib(20, 10, 48, 9);
    frame->View()->AttachImage(std::make_unique<PackedDib>(deep.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    RunWithDialog<ChoiceDialog>(cmd::ID_PROCESS_COLOR_QUANTIZE, [](ChoiceDialog& dialog) {
        EXPECT_EQ(dialog.Value(), 24) << "deep colour opens on 24 bits";
        dialog.accept();
    });
    const PackedDib& image = *frame->View()->Document().Image();
    ASSERT_EQ(image.bitCount(), 24);
    const cv::Mat samples = MatOf(deep);
    cv::Mat high(samples.size(), CV_8UC3);
    for (int y = 0; y < samples.rows; ++y)
        for (int x = 0; x < samples.cols * 3; ++x)
            high.ptr<std::uint8_t>(y)[x] = std::uint8_t(samples.ptr<std::uint16_t>(y)[x] >> 8);
    EXPECT_TRUE(SameImage(MatOf(image), high));
    EXPECT_EQ(NewestLabel(), QStringLiteral("Color Quantize: 24 bits"));
}

TEST_F(ProcessingCommandsTest, AutoCorrectionStoresTruncatedTenThousandthsThatAutoLevelReads) {
    {
        const auto profile = OpenProcessingProfile();
        ASSERT_NE(profile, nullptr);
        settings::RemoveSection(*profile, settings::kAdjustSection);
    }
    RunWithDialog<AutoClippingDialog>(cmd::ID_PROCESS_AUTO_CORRECTION, [](AutoClippingDialog& dialog) {
        EXPECT_FALSE(dialog.Ok()->isEnabled()) << "nothing changed yet";
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(dialog.Edit(i)->GetValue(), 0.005f) << "50 when missing";
        dialog.Edit(1)->setText(QStringLiteral("0.2"));
        AutoClipping refused;
        EXPECT_FALSE(dialog.Values(refused)) << "outside 0 to 0.0999";
        dialog.Edit(1)->setText(QStringLiteral("0.0999"));
        dialog.Edit(0)->setText(QStringLiteral("0.0123"));
        dialog.Edit(2)->setText(QStringLiteral("0.01"));
        EXPECT_TRUE(dialog.Ok()->isEnabled());
        dialog.accept();
    });
    const auto profile = OpenProcessingProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(settings::Get(*profile, settings::kAutoLevelLowClip), 122);
    EXPECT_EQ(settings::Get(*profile, settings::kAutoLevelHighClip), 999);
    EXPECT_EQ(settings::Get(*profile, settings::kAutoContrastLowClip), 100);
    EXPECT_EQ(settings::Get(*profile, settings::kAutoContrastHighClip), 50);

    // Auto Level now clips what the dialog stored.
    const cv::Mat picture = Picture();
    CScopeView* view = NewImage(picture);
    ASSERT_NE(view, nullptr);
    PackedDib expected = view->Document().Image()->Clone();
    ASSERT_TRUE(dib_auto_level(expected, 122 / 10000.0, 1 - 999 / 10000.0));
    Run(cmd::ID_PROCESS_AUTO_LEVEL);
    EXPECT_TRUE(SameImage(Shown(view), MatOf(expected)));
    EXPECT_EQ(NewestLabel(), QStringLiteral("Auto Level"));
    settings::RemoveSection(*OpenProcessingProfile(), settings::kAdjustSection);
}

} // namespace

// A denoise dialog whose library call fails says so in a warning and stays open; Cancel leaves the
// picture as it was (36-bit deep colour: the menu takes it, the library does not).
TEST_F(ProcessingCommandsTest, AFailedLibraryCallInADialogIsSaid) {
    auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    ASSERT_NE(frame, nullptr);
    const PackedDib deep = PackedDib::Create(16, 8, 36);
    ASSERT_FALSE(deep.empty());
    frame->View()->AttachImage(std::make_unique<PackedDib>(deep.Clone()));
    main().mdiArea()->setActiveSubWindow(frame);
    testsupport::Pump();
    QStringList said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said << box->text();
            box->reject();
        }
    });
    answer.start(20);
    const int rows = HistoryRows();
    RunWithDialog<AdjustDialog>(cmd::ID_PROCESS_EDGE_PRESERVING_SMOOTH, [&](AdjustDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 5000)) << "the first preview fails";
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    answer.stop();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.front(), lngx_string("ids_actionfailed"));
    EXPECT_EQ(HistoryRows(), rows);
    const PackedDib& after = *frame->View()->Document().Image();
    EXPECT_EQ(std::memcmp(after.data(), deep.data(), deep.size()), 0);
}
