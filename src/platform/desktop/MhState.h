// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTimer;

// A key-state monitor: an invisible component that knows whether a lock key (Qt::Key_CapsLock
// or Qt::Key_NumLock) is on and reports every change. On X11 it reads the X server's keyboard
// state, elsewhere (Wayland) the keyboards' lights, so it knows the state at start and sees
// presses made in other programs; without either it learns from the presses of the key that
// reach this program, starting from off.
class MhState : public QWidget {
    Q_OBJECT

public:
    explicit MhState(Qt::Key key, QWidget* parent = nullptr);

    Qt::Key key() const { return m_key; }
    bool isOn() const { return m_on; }
    // True when the state comes from the window system rather than from key presses.
    bool readsWindowSystem() const { return m_pollTimer != nullptr; }

signals:
    // The key went on or off; isOn() tells which.
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pollWindowSystem();
    void setOn(bool on);

    Qt::Key m_key;
    bool m_on = false;
    QTimer* m_pollTimer = nullptr;
};
