#include "scan/scan_acquisition.h"

namespace {

ScannedPage ReadDirectly(ScanSession& session) {
    return session.ReadPage();
}

} // namespace

int AcquirePages(ScanSession& session, const QString& deviceName, const AcquireSteps& steps) {
    const int saved = session.state();
    auto closeDown = [&session, saved] { session.CloseDownTo(saved); };
    if (!session.OpenDsm()) {
        if (session.onError)
            session.onError(ScanError::CannotStart);
        closeDown();
        return 0;
    }
    if (!session.OpenSource(deviceName)) {
        closeDown();
        return 0;
    }
    const std::optional<ScanOptionValues> values =
        steps.chooseOptions ? steps.chooseOptions(session.Choices()) : ScanOptionValues{};
    if (!values) {
        closeDown();
        return 0;
    }
    for (const auto& [name, value] : *values) {
        if (!session.SetOption(name, value)) {
            if (steps.reportFailure)
                steps.reportFailure(QStringLiteral("%1: %2").arg(name, value));
            closeDown();
            return 0;
        }
    }
    if (!session.Enable()) {
        closeDown();
        return 0;
    }
    const auto read = steps.readPage ? steps.readPage : ReadDirectly;
    int pages = 0;
    for (;;) {
        ScannedPage page = read(session);
        if (page.result == PageResult::Failed && steps.reportFailure)
            steps.reportFailure(page.failure);
        if (page.result != PageResult::Page)
            break;
        ++pages;
        if (steps.openPage)
            steps.openPage(std::move(page.image));
        if (session.state() != 5 || !session.FeedsSheets())
            break;
    }
    closeDown();
    return pages;
}
