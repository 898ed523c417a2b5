#include "main/main_window_wiring.h"

#include "camera/target_list.h"
#include "composite/composite_output.h"
#include "files/auto_names.h"
#include "mainframe/main_host.h"
#include "mainframe/toolbar_box_source.h"
#include "measure/model/measure_events.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

namespace {

class TableBoxSource final : public ToolbarBoxSource {
public:
    std::vector<UnitChoice> Units() override {
        std::vector<UnitChoice> units;
        for (const LengthUnit& u : LengthUnits())
            units.push_back({u.name, u.abbreviation, u.inUse != 0});
        return units;
    }
    int CurrentUnit() override { return CurrentLengthUnit(); }
    void SelectUnit(int slot) override { SelectLengthUnit(slot); }

    std::vector<MagnificationChoice> Magnifications() override {
        std::vector<MagnificationChoice> entries;
        MagnificationTable& table = ::Magnifications();
        for (int i = 0; i < kMagnificationSlots && !table[i].name.isEmpty(); ++i)
            entries.push_back({table[i].name, table[i].unitAbbreviation});
        return entries;
    }
    int CurrentMagnification() override { return ::Magnifications().currentIndex(); }
    void SetCurrentMagnification(int index) override { ::Magnifications().SetCurrentIndex(index); }

    // The camera module's target list (astronomy mode); none without it.
    std::vector<QString> Targets() override {
        AstronomyTargets* targets = TheMainHost().Find<AstronomyTargets>();
        return targets ? targets->Names() : std::vector<QString>{};
    }

    bool ApplyZoom(QMdiSubWindow* window, int value) override {
        auto* frame = qobject_cast<CScopeFrame*>(window);
        if (!frame || !frame->View())
            return false;
        frame->View()->Zooming().SetZoomPercent(value);
        return true;
    }
};

TableBoxSource g_boxSource;

CScopeView* FindOpenView(const QObject* window) {
    if (!window)
        return nullptr;
    for (CScopeView* view : CScopeView::OpenViewList())
        if (view == window)
            return view;
    return nullptr;
}

CScopeView* ViewOf(QMdiSubWindow* child) {
    auto* frame = qobject_cast<CScopeFrame*>(child);
    return frame ? frame->View() : nullptr;
}

// A finished image handed to the main window opens in a new image window; without one it is freed.
void OpenHandedImage(ScopeMessageEvent& m, int captured) {
    const std::unique_ptr<PackedDib> image = m.takePayload<PackedDib>();
    if (!image || image->empty())
        return;
    AttachImageArgs args;
    args.captured = captured;
    OpenImageWindow(*image, std::move(args));
}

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
        QMdiSubWindow* child = OpenImageWindow(copy, AttachImageArgs{});
        view = ViewOf(child);
        if (!view)
            return;
    } else if (PackedDib copy = CopyImageByHeader(*record.image); !copy.empty()) {
        view->SetImage(std::make_unique<PackedDib>(std::move(copy)), {}, HistoryKind::NotRecorded);
    }
    view->SetImageCalibration(record.calibration);
    record.window = view;
    view->setProperty("compositeOutput", true);
}

void OnCompositeOutput(ScopeMessageEvent& m) {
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
            view->setProperty("compositeOutput", false);
        return;
    case CompositeOutputMode::ReleaseAll:
        for (CScopeView* view : CScopeView::OpenViewList())
            view->setProperty("compositeOutput", false);
        return;
    }
}

} // namespace

PackedDib CopyImageByHeader(const PackedDib& image) {
    if (image.empty() || image.size() < sizeof(BITMAPINFOHEADER))
        return {};
    const BITMAPINFOHEADER& header = *image.header();
    const std::size_t bytes = dib_bits_offset(header) + dib_image_size(header);
    if (bytes > image.size())
        return {};
    return PackedDib::FromBlock(image.data(), bytes);
}

void InstallToolbarBoxSource() {
    TheMainHost().Offer<ToolbarBoxSource>(&g_boxSource);
    // Captures name their target from the target box's choice.
    CaptureNaming& naming = TheCaptureNaming();
    if (!naming.currentTarget)
        naming.currentTarget = [] {
            const QString target = StrippedTargetName(settings::Get(AppProfile(), settings::kTarget));
            return target == u"NA" ? QString() : target;
        };
}

void InstallImageMessageHandlers() {
    MainHost& host = TheMainHost();
    host.SetMessageHandler(msg::MSG_OPEN_DIB, [](ScopeMessageEvent& m) { OpenHandedImage(m, 0); });
    host.SetMessageHandler(msg::MSG_EDF_RESULT,
                           [](ScopeMessageEvent& m) { OpenHandedImage(m, int(m.lParam())); });
    host.SetMessageHandler(msg::MSG_COMPOSITE_OUTPUT, &OnCompositeOutput);
}
