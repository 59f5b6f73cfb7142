// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DiscPictures.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The installed icons show the window's own disc picture: the 32 pixel icon and the SVG drawn
// at 32 pixels are picture A pixel for pixel, and every size is there.
class TestInstallIcons : public QObject {
    Q_OBJECT

    static QString icons() { return QStringLiteral(KORVANEL_INSTALLED "/usr/share/icons/hicolor"); }
    static QString name() { return QStringLiteral(KORVANEL_APP_ID); }

    static QImage argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

private slots:
    void pngAtEachSize_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void pngAtEachSize() {
        QFETCH(int, size);
        const QString path =
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(icons()).arg(size).arg(name());
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        const QImage picture = argb(DiscPictures::pictureA().toImage());
        // Whole multiples of the picture keep each of its pixels as a square block.
        if (size % 32 == 0)
            QCOMPARE(argb(icon),
                     picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // The hole in the middle shows the background at every size.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, 0)), 255);
    }

    void svgDrawsPictureA() {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("svg.png"));
        const int exitCode =
            QProcess::execute(QStringLiteral("rsvg-convert"),
                              {QStringLiteral("-w"), QStringLiteral("32"), QStringLiteral("-h"),
                               QStringLiteral("32"), QStringLiteral("-o"), png,
                               QStringLiteral("%1/scalable/apps/%2.svg").arg(icons(), name())});
        QCOMPARE(exitCode, 0);
        QCOMPARE(argb(QImage(png)), argb(DiscPictures::pictureA().toImage()));
    }
};

QTEST_MAIN(TestInstallIcons)
#include "test_install_icons.moc"
