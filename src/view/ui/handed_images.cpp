/*
 * Handles three messages that bring images or composite requests to the main window. Two of them
 * pass ownership of an image, which opens in a new window. The third points to a CompositeOutput
 * record that stays the sender's: the handler reads the request from it and writes the answer and
 * the view used back into it. Later requests find their view through that record.
 */
#include "view/ui/handed_images.h"

#include "composite/composite_output.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "image/packed_dib.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

namespace {

// Compares addresses without dereferencing the given one, so a pointer to a view that has since
// closed just yields null.
CScopeView* FindOpenView(const QObject* window) {
    if (!window)
        return nullptr;
    for (CScopeView* view : CScopeView::OpenViewList())
        if (view == window)
            return view;
    return nullptr;
}

// A finished image handed to the main window opens in a new image window; without one it is freed.
void OpenHandedImage(ScopeMessageEvent& m, int captured) {
    // The unique_ptr owns the payload from here and frees it on every return; OpenImageWindow is
    // given only a reference.
    const std::unique_ptr<PackedDib> image = m.takePayload<PackedDib>();
    if (!image || image->empty())
        return;
    NewPictureArgs args;
    args.captured = captured;
    OpenImageWindow(*image, std::move(args));
}

// Reuses the view named in the record if it is still open, otherwise opens a window. A missing
// image answers -1. Storing the view back in the record lets the next Show update the same window.
void ShowCompositeOutput(CompositeOutput& record) {
    if (!record.image) {
        record.answer = -1;
        return;
    }
    CScopeView* view = FindOpenView(record.window);
    if (!view) {
        PackedDib copy = CopyImageByHeader(*record.image);
        if (copy.empty())
            return;
        ImageWindow* window = OpenImageWindow(copy, NewPictureArgs{});
        view = window ? CScopeView::Showing(window->Document()) : nullptr;
        if (!view)
            return;
    } else if (PackedDib copy = CopyImageByHeader(*record.image); !copy.empty()) {
        view->SetImage(std::make_unique<PackedDib>(std::move(copy)), {}, HistoryKind::NotRecorded);
    }
    view->SetImageCalibration(record.calibration);
    record.window = view;
    view->Document().SetCompositeOutput(true);
}

void OnCompositeOutput(ScopeMessageEvent& m) {
    // wParam carries the address of the sender's record, so the sender must keep it alive until
    // the message is handled. A null record ends even ReleaseAll, which uses nothing else from it.
    auto* record = reinterpret_cast<CompositeOutput*>(m.wParam());
    if (!record)
        return;
    record->answer = 0;
    switch (CompositeOutputMode(m.lParam())) {
    case CompositeOutputMode::Show:
        ShowCompositeOutput(*record);
        return;
    case CompositeOutputMode::Release:
        if (CScopeView* view = FindOpenView(record->window))
            view->Document().SetCompositeOutput(false);
        return;
    case CompositeOutputMode::ReleaseAll:
        for (CScopeView* view : CScopeView::OpenViewList())
            view->Document().SetCompositeOutput(false);
        return;
    }
}

} // namespace

PackedDib CopyImageByHeader(const PackedDib& image) {
    // The size test comes first, as reading the header of a shorter block would run past its end.
    if (image.empty() || image.size() < sizeof(BITMAPINFOHEADER))
        return {};
    const BITMAPINFOHEADER& header = *image.header();
    // For 100 x 50 pixels at 24 bits, a 40-byte header and 50 rows of 300 bytes make 15040: a
    // block of 16000 bytes is cut to that, one of 15000 gives an empty result.
    const std::size_t bytes = dib_bits_offset(header) + dib_image_size(header);
    if (bytes > image.size())
        return {};
    return PackedDib::FromBlock(image.data(), bytes);
}

void RegisterHandedImageMessages(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_OPEN_DIB, [](ScopeMessageEvent& m) { OpenHandedImage(m, 0); });
    host.SetMessageHandler(msg::MSG_EDF_RESULT,
                           [](ScopeMessageEvent& m) { OpenHandedImage(m, int(m.lParam())); });
    host.SetMessageHandler(msg::MSG_COMPOSITE_OUTPUT, &OnCompositeOutput);
}
