// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;

// The preview's row of tools: a button for each action, and the page number box between them.
// A plain row rather than a QToolBar, which builds an overflow button, a handle and a layout of
// its own that cost more than everything else the preview shows; screen readers still hear a
// tool bar.
class ReportToolRow : public QWidget {
    Q_OBJECT

public:
    explicit ReportToolRow(const QString& name, QWidget* parent = nullptr);

    void addTool(QAction* action);
    void addWidget(QWidget* widget);
    void addSeparator();

private:
    QHBoxLayout* m_layout;
};
