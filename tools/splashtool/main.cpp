// splashtool: writes scrambled splash files.
//   splashtool encode --table T.distab --in picture.(bmp|png|...) --out name.dis
//   splashtool render --table T.distab --out name.dis [--title TEXT] [--width W] [--height H]
// The key block is derived from the picture, so the same picture always gives the same file.
#include "config/splash_file.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

// Returns the exit code, so main can report an error and leave in one statement.
int failWith(const QString& text) {
    std::fprintf(stderr, "splashtool: %s\n", qPrintable(text));
    return 1;
}

// The key is the start of the SHA-256 digest of the BMP bytes, not of the file named by --in. A
// digest has 32 bytes, so the key must not be longer than that.
SplashKey keyFor(const std::vector<std::uint8_t>& bmp) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())),
        QCryptographicHash::Sha256);
    SplashKey key;
    std::memcpy(key.data(), digest.constData(), key.size());
    return key;
}

// A plain picture: a dark sky gradient, an objective lens drawn as rings, and the product name.
QImage drawPicture(const QString& title, int width, int height) {
    // A new QImage holds undefined pixels. The gradient fill below covers the whole rectangle and
    // so initialises all of them.
    QImage picture(width, height, QImage::Format_RGB888);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(12, 20, 48));
    sky.setColorAt(1.0, QColor(34, 62, 110));
    painter.fillRect(picture.rect(), sky);

    // Centre and radius depend on the height alone, so the lens stays at the left and extra width
    // goes to the title. At 270 high the centre is (148.5, 135) and the radius 86.4.
    const QPointF centre(height * 0.55, height * 0.5);
    const double radius = height * 0.32;
    QRadialGradient glass(centre, radius);
    glass.setColorAt(0.0, QColor(150, 210, 255));
    glass.setColorAt(1.0, QColor(30, 70, 140));
    painter.setBrush(glass);
    painter.setPen(QPen(QColor(220, 230, 245), height * 0.03));
    painter.drawEllipse(centre, radius, radius);
    // Without this the glass gradient would fill each ring again.
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        // The rings fade inwards: alpha 150, 100 and 50 at 78, 56 and 34 percent of the lens
        // radius.
        painter.setPen(QPen(QColor(220, 230, 245, 200 - 50 * ring), 2));
        const double r = radius * (1.0 - 0.22 * ring);
        painter.drawEllipse(centre, r, r);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 180));
    painter.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 0.12, radius * 0.12);

    // The title gets what is left beside the lens, less a right margin. At 480 by 270 it starts at
    // x = 256.5 and is 201.9 wide.
    const QRectF textArea(centre.x() + radius * 1.25, 0, width - centre.x() - radius * 1.25 - height * 0.08,
                          height);
    QFont font;
    font.setBold(true);
    int pixels = std::max(12, height / 6);
    // Tries sizes from large to small until the title fits. A height of 270 starts at 45 pixels
    // and goes down by 2. The size is lowered before the test, so the last one tried is 9 or 10,
    // and a title still too wide is drawn at that size.
    do {
        font.setPixelSize(pixels);
        pixels -= 2;
    } while (pixels > 8 && QFontMetricsF(font).horizontalAdvance(title) > textArea.width());
    painter.setFont(font);
    painter.setPen(QColor(240, 244, 250));
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignVCenter, title);
    // The painter has to let go of the image before it is returned, because its destructor would
    // run only after the return value is formed.
    painter.end();
    return picture;
}

// QSaveFile writes to a temporary file and replaces the target on commit. If opening or writing
// fails, commit is not reached and an existing file keeps its old content.
bool writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size()) &&
           file.commit();
}

} // namespace

int main(int argc, char** argv) {
    // Drawing text needs a QGuiApplication, even though no window is shown.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("encode or render"));
    parser.addOption(
        {QStringLiteral("table"), QStringLiteral("64-byte scrambling table"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("in"), QStringLiteral("picture to encode"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("splash file to write"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("title"), QStringLiteral("text of the drawn picture"),
                      QStringLiteral("text"), QStringLiteral("Lumivora")});
    parser.addOption({QStringLiteral("width"), QStringLiteral("width of the drawn picture"),
                      QStringLiteral("px"), QStringLiteral("480")});
    parser.addOption({QStringLiteral("height"), QStringLiteral("height of the drawn picture"),
                      QStringLiteral("px"), QStringLiteral("270")});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // The --in option is not checked here because render does without it. When encode lacks it,
    // the load below fails and reports that.
    if (args.size() != 1 || !parser.isSet(QStringLiteral("table")) || !parser.isSet(QStringLiteral("out")))
        return failWith(QStringLiteral("usage: splashtool encode|render --table T --out F [--in P]"));
    const auto table = LoadSplashTable(parser.value(QStringLiteral("table")));
    if (!table)
        return failWith(QStringLiteral("the table file must hold exactly 64 bytes"));

    QImage picture;
    if (args[0] == QLatin1String("encode")) {
        if (!picture.load(parser.value(QStringLiteral("in"))))
            return failWith(QStringLiteral("cannot read the picture"));
    } else if (args[0] == QLatin1String("render")) {
        // Text that is not a number becomes 0, which the range check then rejects.
        const int width = parser.value(QStringLiteral("width")).toInt();
        const int height = parser.value(QStringLiteral("height")).toInt();
        if (width < 16 || height < 16 || width > 8192 || height > 8192)
            return failWith(QStringLiteral("width and height must be 16..8192"));
        picture = drawPicture(parser.value(QStringLiteral("title")), width, height);
    } else {
        return failWith(QStringLiteral("unknown mode ") + args[0]);
    }

    // Both modes meet here: a loaded and a drawn picture take the same path through conversion,
    // check and encoding.
    const std::vector<std::uint8_t> bmp = MakeBmpFile24(picture);
    std::string why;
    // Checked before anything is written, so a refused picture leaves the output file alone.
    if (!ValidateSplashImage(bmp, &why))
        return failWith(QStringLiteral("picture not usable: ") + QString::fromStdString(why));
    const std::vector<std::uint8_t> dis = EncodeSplashFile(bmp, keyFor(bmp), *table);
    if (!writeFile(parser.value(QStringLiteral("out")), dis))
        return failWith(QStringLiteral("cannot write ") + parser.value(QStringLiteral("out")));
    return 0;
}
