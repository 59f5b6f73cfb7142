// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QScrollBar;
struct ReportPage;
class ReportPageWidget;

// The page on grey with scroll bars beside it, fitted to the width or to the whole page as the
// window changes size, or at a zoom of the user's own. It places the page and its two scroll
// bars itself: a QScrollArea's viewport and bar holders cost more to build and show than the
// page they hold.
class ReportPageView : public QWidget {
    Q_OBJECT

public:
    enum ZoomMode { FitToWidth, FitInView, CustomZoom };

    ReportPageView(const QSizeF& paperMillimetres, QWidget* parent = nullptr);

    ReportPageWidget* page() const { return m_page; }
    QScrollBar* verticalScrollBar() const { return m_vertical; }
    QScrollBar* horizontalScrollBar() const { return m_horizontal; }
    // The part of the view the page shows in: all of it but the scroll bars shown.
    QRect pageArea() const;
    ZoomMode zoomMode() const { return m_mode; }
    double zoomFactor() const;

    void fitToWidth();
    void fitInView();
    void zoomIn();
    void zoomOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void announcePage(const ReportPage& before);
    void setZoomMode(ZoomMode mode);
    void setZoom(double zoom);
    void applyFit();
    void layOut();
    void placePage();

    ReportPageWidget* m_page;
    QScrollBar* m_vertical;
    QScrollBar* m_horizontal;
    ZoomMode m_mode = FitToWidth;
};
