// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPainter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

namespace {

// What was drawn: each text item as the painter hands it to the engine, and where.
struct DrawnText {
    QString text;
    QPointF at;
};

class RecordingEngine : public QPaintEngine {
public:
    // Kept in drawing order. One text may arrive as several items, for instance when part of it
    // needs another font, so the test joins them.
    std::vector<DrawnText> drawn;

    // A painter becomes active only if its engine's begin succeeds.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        drawn.push_back({item.text(), at});
    }
    Type type() const override { return User; }
};

// A page-sized device at 96 dots per inch that keeps what is drawn on it.
class RecordingDevice : public QPaintDevice {
public:
    // The function is const but must return an engine the painter can change, which is why the
    // member is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DrawnText>& drawn() const { return m_engine.drawn; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // 1000 dots at 96 to the inch are about 264 mm. The widest box in the tests ends at
            // 120 mm, so it lies on the page.
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    mutable RecordingEngine m_engine;
};

// An inch is 25.4 mm, so a millimetre is about 3.78 dots and 20 mm about 75.6.
constexpr double DotsPerMillimetre = 96 / 25.4;

} // namespace

// A text too long for its box ends in an ellipsis and stays inside it, in any script; one that
// fits is drawn whole, placed by its alignment.
class TestReportPainter : public QObject {
    Q_OBJECT

private slots:
    void textsKeepToTheirBoxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<ReportPage::Alignment>("alignment");
        // True when the whole text must appear, false when it must be cut and end in an ellipsis.
        QTest::addColumn<bool>("whole");
        const auto left = ReportPage::Alignment::Left;
        const QString title = QStringLiteral("Symphony No. 9 in D minor, Op. 125 \"Choral\"");
        QTest::newRow("short") << QStringLiteral("Abba") << 40.0 << left << true;
        QTest::newRow("too long") << title << 30.0 << left << false;
        // Wider than the widest glyph allows for, but short enough in fact: measured, not cut.
        QTest::newRow("just fits") << QStringLiteral("illicit") << 9.0 << left << true;
        QTest::newRow("accents too long")
            << QStringLiteral("Ça ira, Mon cœur s'ouvre à ta voix, Déjà vu") << 25.0 << left
            << false;
        QTest::newRow("combining accents too long")
            << QStringLiteral("Mo\u0308tley Cru\u0308e, Be\u0301la Barto\u0301k") << 15.0 << left
            << false;
        QTest::newRow("Cyrillic too long")
            << QStringLiteral("Пётр Ильич Чайковский") << 20.0 << left << false;
        QTest::newRow("Greek fits") << QStringLiteral("Βαγγέλης") << 60.0 << left << true;
        QTest::newRow("centred") << QStringLiteral("Page 1 of 3") << 100.0
                                 << ReportPage::Alignment::Center << true;
        QTest::newRow("right") << QStringLiteral("Printed 1 May 2026") << 80.0
                               << ReportPage::Alignment::Right << true;
        QTest::newRow("right, too long") << title << 30.0 << ReportPage::Alignment::Right << false;
    }

    void textsKeepToTheirBoxes() {
        QFETCH(QString, text);
        QFETCH(double, millimetres);
        QFETCH(ReportPage::Alignment, alignment);
        QFETCH(bool, whole);
        ReportPage page;
        // In millimetres: the box starts 20 from the left and 30 from the top and is 5 high, so a
        // width of 100 puts its right edge at 120.
        const QRectF box(20, 30, millimetres, 5);
        page.texts.push_back({box, text, ReportFont(), alignment});
        RecordingDevice device;
        {
            // The block ends the painter before the record is read and before the device goes out
            // of scope.
            QPainter painter(&device);
            ReportPainter(painter).paint(page);
        }
        QString shown;
        for (const DrawnText& drawn : device.drawn())
            shown += drawn.text;
        // Without this check, a painter that drew nothing would leave no first item to read the
        // position from.
        QVERIFY(!device.drawn().empty());
        if (whole) {
            QCOMPARE(shown, text);
        } else {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // With the ellipsis removed, what remains must be an unchanged beginning of the text:
            // "Symph…" passes, a text cut in the middle does not.
            QVERIFY2(text.startsWith(shown.chopped(1)), qPrintable(shown));
        }
        QFont font(ReportFont().family);
        font.setPointSizeF(ReportFont().points);
        // Measured against the recording device, so the width is in the same 96 dpi dots as the
        // positions. For a cut text it includes the ellipsis.
        const double width = QFontMetricsF(font, &device).horizontalAdvance(shown);
        const double left = box.left() * DotsPerMillimetre;
        const double right = box.right() * DotsPerMillimetre;
        QVERIFY(width <= right - left);
        // The engine places glyphs to a 64th of a dot.
        const double x = device.drawn().front().at.x();
        // A box from 20 to 120 mm runs from about 75.6 to 453.5 dots. Centred text 60 dots wide
        // should then start at (75.6 + 453.5 - 60) / 2, about 234.6. Right-aligned text starts its
        // own width before the right edge, even after being shortened.
        const double wanted = alignment == ReportPage::Alignment::Left ? left
                              : alignment == ReportPage::Alignment::Center
                                  ? (left + right - width) / 2
                                  : right - width;
        // The tolerance of a 32nd is twice the engine's step, which leaves room for rounding but
        // not for a misplaced text.
        QVERIFY2(qAbs(x - wanted) < 1.0 / 32, qPrintable(QString::number(x - wanted)));
    }
};

QTEST_MAIN(TestReportPainter)
#include "test_reportpainter.moc"
