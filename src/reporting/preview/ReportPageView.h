#pragma once

#include <QScrollArea>

class ReportPageWidget;

// The page on grey in a scrolling area, fitted to the width or to the whole page as the
// window changes size, or at a zoom of the user's own.
class ReportPageView : public QScrollArea {
    Q_OBJECT

public:
    enum ZoomMode { FitToWidth, FitInView, CustomZoom };

    ReportPageView(const QSizeF& paperMillimetres, QWidget* parent = nullptr);

    ReportPageWidget* page() const { return m_page; }
    ZoomMode zoomMode() const { return m_mode; }
    double zoomFactor() const;

    void fitToWidth();
    void fitInView();
    void zoomIn();
    void zoomOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setZoomMode(ZoomMode mode);
    void applyFit();

    ReportPageWidget* m_page;
    ZoomMode m_mode = FitToWidth;
};
