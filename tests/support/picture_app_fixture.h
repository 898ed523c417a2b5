#pragma once
// The application with even grey pictures saved to a private folder and opened through File > Open;
// closing the windows leaves their measurement objects unsaved.

#include "image/packed_dib.h"
#include "sdk/imagefile/fotrix.h"
#include "support/main_app_fixture.h"
#include "view/ui/scope_view.h"

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>

class PictureAppFixture : public MainAppFixture {
protected:
    using MainAppFixture::MainAppFixture;

    void CloseWindows() override {
        answers().answer = 2; // the objects are not saved
        for (CScopeFrame* f : Frames())
            SendScopeMessage(f, msg::MSG_CLOSE_FRAME, 0, 0);
        testsupport::Pump();
    }
    // A width x height 24-bit picture of one grey saved as name and opened; null when none opened.
    CScopeView* OpenPicture(const QString& name, int width = 160, int height = 120, int grey = 50) {
        PackedDib dib = PackedDib::Create(width, height, 24);
        for (int y = 0; y < height; ++y)
            std::memset(dib.row(y), grey, std::size_t(dib.stride()));
        const QString path = dir_.filePath(name);
        ImageFileInfo info{};
        EXPECT_TRUE(Fotrix_Save(std::filesystem::path(path.toStdString()), dib, &info));
        CScopeView* view = OpenOne(path);
        testsupport::Pump();
        return view;
    }
    void Activate(CScopeView* view) {
        main().services().ActivateChild(view->Frame());
        testsupport::Pump();
    }

    QTemporaryDir dir_;
};
