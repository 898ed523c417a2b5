/*
 * Turns values handed in by the caller into translated status lines and keeps nothing between
 * calls. The functions pick a layout from the size of the values, build clock and size pieces with
 * the small helpers, and join them with labels that lngx_string looks up by key. Where a line
 * shows two times, one choice of layout covers both, so they stay comparable. An empty string or
 * nullopt stands for nothing to show.
 */
#include "camera/camera_status_texts.h"

#include "sdk/lngx/lngx.h"

#include <QStringList>

#include <algorithm>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

// Two is a minimum width, not a cut: 7 gives "07", 100 gives "100".
QString TwoDigits(unsigned value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Minutes are not wrapped at 60, so 3600 gives "60:00"; callers that want hours split them off
// first.
QString MinutesSeconds(unsigned seconds) {
    return TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(seconds % 60);
}

QString HoursMinutesSeconds(unsigned seconds) {
    return TwoDigits(seconds / 3600) + QLatin1Char(':') + MinutesSeconds(seconds % 3600);
}

QString Part(const char* key, const QString& value) {
    return Tr(key) + QLatin1Char('=') + value;
}

QString SizePart(const char* key, double value, char unit) {
    return Part(key, QString::number(value, 'f', 1) + QLatin1Char(unit));
}

// A time in tenths of a second as far as the longest of the two needs: "ss.t", "mm:ss.t" or
// "hh:mm:ss.t".
QString TenthsText(unsigned tenths, unsigned longestSeconds) {
    // The layout follows longestSeconds, not the time itself: 54 tenths beside a 75 s exposure
    // gives "00:05.4", beside a 9 s one "05.4".
    const unsigned s = tenths / 10;
    const QString tail = QLatin1Char('.') + QString::number(tenths % 10);
    if (longestSeconds >= 3600)
        return HoursMinutesSeconds(s) + tail;
    if (longestSeconds >= 60)
        return MinutesSeconds(s) + tail;
    return TwoDigits(s) + tail;
}

} // namespace

QString ElapsedOfLimitText(unsigned elapsed, unsigned limit) {
    // Either value can push both into the longer form: 5 of 90 gives "00:05/01:30", and an elapsed
    // time that overruns a 59 s limit switches the limit to minutes too.
    if (elapsed >= 3600 || limit >= 3600)
        return HoursMinutesSeconds(elapsed) + QLatin1Char('/') + HoursMinutesSeconds(limit);
    if (elapsed >= 60 || limit >= 60)
        return MinutesSeconds(elapsed) + QLatin1Char('/') + MinutesSeconds(limit);
    return TwoDigits(elapsed) + QLatin1Char('/') + TwoDigits(limit);
}

QString ElapsedText(unsigned elapsed) {
    return elapsed >= 3600 ? HoursMinutesSeconds(elapsed) : MinutesSeconds(elapsed);
}

QString RecordingStatusText(const RecordingProgress& p) {
    QStringList parts;
    parts << Part("ids_time",
                  p.timeLimit ? ElapsedOfLimitText(p.elapsed, p.timeLimit) : ElapsedText(p.elapsed));
    // With only a time limit, or in a batch, the frame count shows from 0 on; a single unlimited
    // recording leaves it out until a frame is written.
    const bool anyLimit = p.timeLimit != 0 || p.frameLimit != 0;
    if (p.frameLimit)
        parts << Part("ids_frame", QStringLiteral("%1/%2").arg(p.frames).arg(p.frameLimit));
    else if (anyLimit || p.frames != 0 || p.batchTotal != 0)
        parts << Part("ids_frame", QString::number(p.frames));
    parts << SizePart("ids_file", p.fileMiB, 'M') << SizePart("ids_free", p.freeGiB, 'G');
    // Tests whether the count is known, not its value, so a known 0 is still shown.
    if (p.dropped)
        parts << Part("ids_dropped", QString::number(*p.dropped));
    const QString head =
        p.batchTotal
            ? QStringLiteral("%1: %2/%3; ").arg(Tr("ids_batchrecord")).arg(p.batchNumber).arg(p.batchTotal)
            : Tr("ids_record") + QStringLiteral(": ");
    return head + parts.join(QStringLiteral("; "));
}

QString BatchWaitStatusText(unsigned done, unsigned total, unsigned waited, unsigned interval,
                            double freeGiB) {
    // Capping the wait means the interval alone can choose the layout below: 75 s waited of 60
    // reads "01:00/01:00". Hours are never split off here.
    waited = std::min(waited, interval);
    const QString time = interval < 60 ? TwoDigits(waited) + QLatin1Char('/') + TwoDigits(interval)
                                       : MinutesSeconds(waited) + QLatin1Char('/') + MinutesSeconds(interval);
    return QStringLiteral("%1: %2/%3; %4; %5")
        .arg(Tr("ids_batchrecord"))
        .arg(done)
        .arg(total)
        .arg(Part("ids_time", time), SizePart("ids_free", freeGiB, 'G'));
}

QString TimeLapseStatusText(int limit, int remaining) {
    const QString head = Tr("ids_autocapture") + QStringLiteral(": ");
    // The shots taken are the limit less the remaining ones, so an unlimited run must count down
    // from kUnlimitedShots itself: three below it reads "3", while limit 10 with 7 remaining reads
    // "3/10".
    if (limit == kUnlimitedShots)
        return head + QString::number(unsigned(kUnlimitedShots - remaining));
    return head + QStringLiteral("%1/%2").arg(unsigned(limit - remaining)).arg(unsigned(limit));
}

QString FrameRateStatusText(const QString& frames, const QString& rate,
                            std::optional<SequenceCount> sequence) {
    // One text without the other counts as having neither.
    const bool texts = !frames.isEmpty() && !rate.isEmpty();
    if (!sequence)
        return texts
                   ? QStringLiteral("%1: %2; %3: %4").arg(Tr("ids_framerate"), rate, Tr("ids_frame"), frames)
                   : QString();
    const QString count = QStringLiteral("%1 / %2").arg(sequence->counted).arg(sequence->requested);
    if (!texts)
        return QStringLiteral("%1: %2").arg(Tr("ids_frame"), count);
    return QStringLiteral("%1: %2, %3; %4: %5")
        .arg(Tr("ids_framerate"), count, rate, Tr("ids_frame"), frames);
}

QString TemperatureStatusText(int tenthsCelsius, bool celsius) {
    // The input is in tenths: 255 is 25.5 Celsius, or 25.5 * 1.8 + 32 = 77.9 Fahrenheit.
    const double value = celsius ? tenthsCelsius / 10.0 : tenthsCelsius / 10.0 * 1.8 + 32;
    return QString::number(value, 'f', 1) + Tr(celsius ? "ids_ucelsius" : "ids_ufahrenheit");
}

std::optional<ExposureProgressText> ExposureProgressStatus(unsigned exposureTenths, unsigned multiplier,
                                                           unsigned elapsedTenths) {
    // Widened before multiplying, since the product of two unsigned values could wrap and slip
    // under the threshold. It is in tenths, so 1 s times 3 gives 30 and just qualifies. A zero
    // exposure or multiplier leaves here too, which keeps the later division from meeting a zero
    // total.
    const std::uint64_t total = std::uint64_t(exposureTenths) * multiplier;
    if (total < 30)
        return std::nullopt;
    const unsigned elapsed = std::min(exposureTenths, elapsedTenths);
    // Taken from a single exposure without the multiplier, because that is the longest time
    // printed.
    const unsigned longest = exposureTenths / 10;
    QString time = TenthsText(elapsed, longest) + QStringLiteral(" / ");
    const QString exposure = TenthsText(exposureTenths, longest);
    time +=
        multiplier > 1 ? QStringLiteral("(%1 %2 %3)").arg(exposure, Tr("ids_mul")).arg(multiplier) : exposure;
    ExposureProgressText out;
    out.text = QStringLiteral("%1: %2").arg(Tr("ids_exposure"), time);
    out.percent = int(std::uint64_t(elapsed) * 100 / total);
    return out;
}

// The translated string has to carry the placeholders that the five values fill in this order. The
// angle drops trailing zeros: 1500 reads "1.5", 90000 reads "90".
QString MarkerStatusText(const OverlayPlacement& p) {
    return Tr("ids_videomarker")
        .arg(p.markerX)
        .arg(p.markerY)
        .arg(p.watermarkX)
        .arg(p.watermarkY)
        .arg(QString::number(p.watermarkMilliDegrees / 1000.0));
}

// Hours are not padded and parts of a second are cut off: 36,610,000,000 units are 3661 s, shown
// as "1:01:01". A negative time reads "0:00:00".
QString PlaybackPositionText(std::int64_t position, std::int64_t duration) {
    constexpr std::int64_t kUnitsPerSecond = 10'000'000;
    const auto clock = [](std::int64_t units) {
        const auto seconds = std::uint64_t(std::max<std::int64_t>(units, 0) / kUnitsPerSecond);
        return QString::number(seconds / 3600) + QLatin1Char(':') + MinutesSeconds(unsigned(seconds % 3600));
    };
    return clock(position) + QLatin1Char('/') + clock(duration);
}
