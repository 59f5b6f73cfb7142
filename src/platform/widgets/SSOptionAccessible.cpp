// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSOptionAccessible.h"

#include "platform/widgets/SSOption.h"

namespace {

// Answers a screen reader's questions about an SSOption from the button itself, so no state is
// kept here that could go stale. Once install has registered this factory, Qt passes it the
// objects that need an interface, and null for anything but an SSOption leaves them to other
// factories.
QAccessibleInterface* createForOption(const QString&, QObject* object) {
    if (auto* option = qobject_cast<SSOption*>(object))
        return new SSOptionAccessible(option);
    return nullptr;
}

// "&" marks the access key and "&&" stands for an ampersand of the caption itself.
QString withoutAccessKeyMark(const QString& caption) {
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The step past the mark keeps the character after it, even another ampersand: "&Rock &&
        // Pop" reads "Rock & Pop". A mark at the very end is dropped.
        if (caption.at(i) == u'&' && ++i == caption.size())
            break;
        read += caption.at(i);
    }
    return read;
}

} // namespace

SSOptionAccessible::SSOptionAccessible(SSOption* option)
    : QAccessibleWidget(option, QAccessible::RadioButton) {}

SSOption* SSOptionAccessible::option() const {
    return static_cast<SSOption*>(widget());
}

QAccessible::Role SSOptionAccessible::role() const {
    return QAccessible::RadioButton;
}

QAccessible::State SSOptionAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = option()->isChecked();
    return state;
}

QString SSOptionAccessible::text(QAccessible::Text t) const {
    // A name set by the program wins over the caption; the base class returns it.
    if (t == QAccessible::Name && option()->accessibleName().isEmpty())
        return withoutAccessKeyMark(option()->text());
    if (t == QAccessible::Accelerator)
        return option()->shortcut().toString();
    return QAccessibleWidget::text(t);
}

QStringList SSOptionAccessible::actionNames() const {
    return {pressAction()};
}

void SSOptionAccessible::doAction(const QString& actionName) {
    // A click runs nextCheckState, so pressing a selected option leaves it selected.
    if (actionName == pressAction())
        option()->click();
}

QStringList SSOptionAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName != pressAction() || option()->shortcut().isEmpty())
        return {};
    return {option()->shortcut().toString()};
}

void SSOptionAccessible::install() {
    // The static initialiser runs once, however many options are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(createForOption);
        return true;
    }();
    Q_UNUSED(installed);
}
