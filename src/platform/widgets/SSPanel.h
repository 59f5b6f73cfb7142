// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QLabel>

// A bevelled 3-D panel showing a caption, such as a pane of a status bar. The caption is
// plain text, so an ampersand shows as itself, and a screen reader reads it as the pane's name.
// The caption is centred until setAlignment says otherwise. Other widgets may be placed on the
// panel as its children.
class SSPanel : public QLabel {
    Q_OBJECT

public:
    enum class Bevel { None, Raised, Inset };

    explicit SSPanel(QWidget* parent = nullptr);
    explicit SSPanel(const QString& caption, QWidget* parent = nullptr);

    Bevel bevel() const { return m_bevel; }
    void setBevel(Bevel bevel);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    void appendCaption(const QString& more);

    // What the panel is to assistive technology: static text unless told otherwise, such as
    // the status bar that holds the panes.
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }

    // A live panel tells assistive technology of every new caption as inserted text, so that a
    // screen reader speaks a message written into it without the user going there.
    void setLive(bool live) { m_live = live; }

private:
    Bevel m_bevel = Bevel::Raised;
    QAccessible::Role m_accessibleRole = QAccessible::StaticText;
    bool m_live = false;
};
