// Renders the application's SVG icon to the PNG sizes that desktops look for.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render-icon SVG OUTDIR SIZE...\n");
        return 2;
    }
    // Set before QGuiApplication is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // A size that is not a number reads as 0.
        const int size = QByteArray(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Antialiasing is turned on and the SVG is drawn over the whole transparent square. The
        // painter is ended before save so the drawing is complete.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString path = QStringLiteral("%1/avelko-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // Windows wants an .ico for the executable; Qt's ICO writer takes the largest size given.
    if (qEnvironmentVariableIsSet("RENDER_ICON_ICO")) {
        // The .ico is made from the PNG of the last size argument, read back from the output
        // directory, so the size wanted for it must be given last.
        const int size = QByteArray(argv[argc - 1]).toInt();
        QImage image(QStringLiteral("%1/avelko-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size));
        if (image.isNull() || !image.save(qEnvironmentVariable("RENDER_ICON_ICO"), "ICO")) {
            std::fprintf(stderr, "render-icon: cannot write the .ico\n");
            return 1;
        }
    }
    return 0;
}
