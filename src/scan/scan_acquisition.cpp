#include "scan/scan_acquisition.h"

namespace {

ScannedPage ReadDirectly(ScanSession& session) {
    return session.ReadPage();
}

// Sets what the program asks for; a refused value asks whether to go on without it.
bool Negotiate(ScanSession& session, const AcquireSteps& steps) {
    const ScanNegotiation& n = steps.negotiation;
    const struct {
        bool wanted;
        const char* option;
        QString value;
        const char* question; // translation key
    } asks[] = {
        {!n.mode.isEmpty(), "mode", n.mode, "ids_scanaskmode"},
        {n.resolution != 0, "resolution", QString::number(n.resolution), "ids_scanaskresolution"},
    };
    for (const auto& ask : asks) {
        if (!ask.wanted || session.SetOption(QString::fromLatin1(ask.option), ask.value))
            continue;
        if (!steps.continueAnyway || !steps.continueAnyway(QString::fromLatin1(ask.question)))
            return false;
    }
    return true;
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
    if (!Negotiate(session, steps)) {
        if (session.onError)
            session.onError(ScanError::CannotOpen);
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
        const int wanted = steps.negotiation.transferCount;
        if ((wanted > 0 && pages >= wanted) || session.state() != 5 || !session.FeedsSheets())
            break;
    }
    closeDown();
    return pages;
}
