// Renders the program's icon at one size for the icon theme: kesto_render_icon SVG SIZE PNG.
#include <cstdio>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: kesto_render_icon SVG SIZE PNG\n", stderr);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    // atoi answers 0 for text without a leading number, so "abc" stops here like "0", while "48px"
    // passes as 48.
    if (!svg.isValid() || size <= 0) {
        std::fprintf(stderr, "kesto_render_icon: cannot render %s at size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and the SVG need not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    // The painter lets go of the image before it is saved.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "kesto_render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
