// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DiscPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QTextStream>

// make_icons DIR NAME SIZE...: writes the desktop's icons of the program, made from the disc
// picture the window shows, so that the desktop and the window show one picture: DIR/NAME.svg
// and DIR/NAME-SIZE.png for each size.
namespace {

// One square per pixel, the runs of a row joined, one path per colour: the SVG is the picture
// itself, pixel for pixel, and stays sharp at any size.
QString svgOf(const QImage& image) {
    QMap<QRgb, QString> runsByColour;
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb pixel = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == pixel)
                ++end;
            if (qAlpha(pixel) != 0)
                runsByColour[pixel] +=
                    QStringLiteral("M%1 %2h%3v1h-%3z").arg(x).arg(y).arg(end - x);
            x = end;
        }
    }
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\""
        << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (auto run = runsByColour.cbegin(); run != runsByColour.cend(); ++run) {
        out << "<path fill=\"" << QColor(run.key()).name() << "\" d=\"" << run.value() << "\"/>\n";
    }
    out << "</svg>\n";
    return svg;
}

// Pixels are enlarged whole, to the next whole multiple at or above the size, and only then
// smoothed down to it: a 48 pixel icon keeps the picture's hard edges as far as it can.
QImage imageAt(const QImage& picture, int size) {
    const int factor = (size + picture.width() - 1) / picture.width();
    const QImage enlarged =
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (enlarged.width() == size)
        return enlarged;
    return enlarged.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        err << "usage: make_icons DIR NAME SIZE...\n";
        return 2;
    }
    const QDir dir(args.at(1));
    const QString name = args.at(2);
    const QImage picture =
        DiscPictures::pictureA().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!dir.mkpath(QStringLiteral(".")) ||
        !write(dir.filePath(name + QStringLiteral(".svg")), svgOf(picture).toUtf8())) {
        err << "cannot write the icons into " << dir.path() << "\n";
        return 1;
    }
    for (const QString& sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(name, sizeText));
        if (!ok || size < 1) {
            err << "not a size: " << sizeText << "\n";
            return 2;
        }
        if (!imageAt(picture, size).save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
