/*
 * An option button that clicking only switches on, without Qt's automatic exclusivity among
 * siblings.
 */
#include "SSOption.h"

SSOption::SSOption(QWidget* parent)
    : SSOption(QString(), parent) {}

SSOption::SSOption(const QString& caption, QWidget* parent)
    : CaptionedButton(caption, parent) {
    setAutoExclusive(false);
}

void SSOption::nextCheckState() {
    setChecked(true);
}
