// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportPage.h"

#include <QSizeF>
#include <QWidget>

// One report page on the screen: white paper of the report's size at the zoom asked for,
// painted by the same painter as the PDF and the printer.
class ReportPageWidget : public QWidget {
    Q_OBJECT

public:
    ReportPageWidget(const QSizeF& paperMillimetres, QWidget* parent = nullptr);

    void setPage(const ReportPage& page);
    const ReportPage& page() const { return m_page; }
    // 1 shows the paper at its true size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The paper's size in pixels at the zoom of 1.
    QSizeF paperPixels() const;
    // The number of the page last painted, 0 before the first.
    int paintedPage() const { return m_paintedPage; }

signals:
    // Another page, or the same laid out again, replaced the one shown before.
    void pageChanged(const ReportPage& before);
    // A page was painted on the screen.
    void painted(int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_paper;
    ReportPage m_page;
    double m_zoom = 1;
    int m_paintedPage = 0;
};
