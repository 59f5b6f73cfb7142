// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPageAccessible.h"

#include "reporting/preview/ReportPageText.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPageWidget.h"

namespace {

// Qt offers each object that needs an interface to this factory; null for anything but a page view
// leaves the object to the other factories.
QAccessibleInterface* createForPage(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ReportPageView*>(object))
        return new ReportPageAccessible(view);
    return nullptr;
}

} // namespace

ReportPageAccessible::ReportPageAccessible(ReportPageView* view)
    : ReadOnlyTextAccessible(view, QAccessible::Document) {}

const ReportPage& ReportPageAccessible::page() const {
    // Fetched from the view at each call, so a page change needs no update here. The cast holds
    // because the constructor accepts only a ReportPageView.
    return static_cast<ReportPageView*>(widget())->page()->page();
}

QString ReportPageAccessible::readText() const {
    return ReportPageText::of(page());
}

QString ReportPageAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return QObject::tr("Page %1").arg(page().number);
    return ReadOnlyTextAccessible::text(t);
}

QAccessible::State ReportPageAccessible::state() const {
    QAccessible::State state = ReadOnlyTextAccessible::state();
    // Added to the base state, so what that reports is kept.
    state.readOnly = true;
    state.multiLine = true;
    return state;
}

void ReportPageAccessible::install() {
    // The initialiser of a static runs once, so the factory is registered a single time though
    // every view's constructor calls this.
    static const bool installed = [] {
        QAccessible::installFactory(createForPage);
        return true;
    }();
    Q_UNUSED(installed);
}
