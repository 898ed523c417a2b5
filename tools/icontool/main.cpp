// icontool: draws the program's scalable icon at the sizes of the desktop's icon theme.
//   icontool <icon.svg> <output folder> <name> <size>...
// writes <output folder>/<size>x<size>/apps/<name>.png for each size, the hicolor theme's layout.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int failWith(const QString& text) {
    std::fprintf(stderr, "icontool: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return failWith(QStringLiteral("usage: icontool <icon.svg> <output folder> <name> <size>..."));
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid())
        return failWith(QStringLiteral("cannot read %1").arg(args[1]));
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 8 || size > 1024)
            return failWith(QStringLiteral("not an icon size: %1").arg(args[i]));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            renderer.render(&painter);
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(QStringLiteral("%1/%2.png").arg(folder, args[3]), "PNG"))
            return failWith(QStringLiteral("cannot write the %1-pixel icon into %2").arg(size).arg(folder));
    }
    return 0;
}
