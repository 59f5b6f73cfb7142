// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportToolRow.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int IconPixels = 20;
constexpr int GroupGap = 12;

QAccessibleInterface* createForToolRow(const QString& className, QObject* object) {
    if (className != QLatin1String("ReportToolRow"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
}

} // namespace

ReportToolRow::ReportToolRow(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(createForToolRow);
        return true;
    }();
    Q_UNUSED(accessible);
    setAccessibleName(name);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch();
}

void ReportToolRow::addTool(QAction* action) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIconSize(QSize(IconPixels, IconPixels));
    button->setDefaultAction(action);
    addWidget(button);
}

// Each new widget goes before the stretch that keeps the row to the left.
void ReportToolRow::addWidget(QWidget* widget) {
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

// A gap between groups of tools: nothing for a screen reader to pass over.
void ReportToolRow::addSeparator() {
    m_layout->insertSpacing(m_layout->count() - 1, GroupGap);
}
