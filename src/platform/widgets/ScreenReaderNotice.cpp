// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ScreenReaderNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Turns a hidden, empty widget into a spoken message: the factory gives it the notification role,
// and announce puts the text in its accessible name and shows it.
QAccessibleInterface* createForNotice(const QString&, QObject* object) {
    if (auto* notice = qobject_cast<ScreenReaderNotice*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

} // namespace

ScreenReaderNotice::ScreenReaderNotice(QWidget* parent)
    : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(createForNotice);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("screenReaderNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    setAccessibleName(tr("Notice"));
    // Hidden explicitly, so that showing the parent does not show the notice too.
    hide();
}

void ScreenReaderNotice::announce(const QString& text) {
    if (!QAccessible::isActive() || text.isEmpty())
        return;
    // Showing a visible widget does nothing, so a second message needs the hide first. The name
    // changes while hidden, to be in place when the notice appears.
    hide();
    setAccessibleName(text);
    show();
}
