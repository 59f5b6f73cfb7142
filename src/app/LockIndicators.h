// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Form1;
class MhState;
class SSPanel;

// The Caps Lock and Num Lock indicators of the status bar: the key-state monitors kstCaps and
// kstNum, and the panes pnlCaps and pnlNum that show "CAPS" and "NUM" while the locks are on and
// are named "Caps Lock on" or "Caps Lock off" (and so for Num Lock) for screen readers.
class LockIndicators : public QObject {
    Q_OBJECT

public:
    explicit LockIndicators(Form1& form, QObject* parent = nullptr);

private:
    static MhState* monitor(Qt::Key key, const QString& name, int left, Form1& form);
    void watch(MhState* kst, SSPanel* pane, const QString& onText, const QString& lockName);
};
