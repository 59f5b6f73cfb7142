// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/CachedLook.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <type_traits>

class QPaintEvent;
class QWidget;

// The caption, caption colour and tab stop that the 3-D check box and option button share.
// Button is the Qt button the control stands for, so the control keeps its accessibility.
template <class Button> class CaptionedButton : public Button {
public:
    CaptionedButton(const QString& caption, QWidget* parent)
        : Button(caption, parent) {
        // Caption and indicator stand on the window's background, not on a button's face, so a
        // control that fills its own rectangle fills it with the grey around it.
        this->setBackgroundRole(QPalette::Window);
    }

    // An "&" in the caption marks the access key.
    QString caption() const { return this->text(); }
    void setCaption(const QString& caption) { this->setText(caption); }

    QColor captionColor() const {
        return this->palette().color(QPalette::Active, QPalette::WindowText);
    }

    // The styles draw these captions in WindowText. The colour goes into the control's own
    // palette, so it stays when the window's palette changes; the disabled colours are left
    // alone, so a disabled caption still greys out.
    void setCaptionColor(const QColor& color) {
        QPalette palette = this->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, color);
            palette.setColor(group, QPalette::ButtonText, color);
        }
        this->setPalette(palette);
    }

    // Without a tab stop the Tab key passes the control by, but a click still focuses it.
    bool tabStop() const { return (this->focusPolicy() & Qt::TabFocus) != 0; }
    void setTabStop(bool on) { this->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

protected:
    // Laying out the caption costs more than the rest of the control, and browsing repaints
    // the same few looks again and again: a control that fills its own background draws each
    // look once and copies it after, which covers exactly what painting would.
    void paintEvent(QPaintEvent* event) override {
        if (!this->autoFillBackground()) {
            Button::paintEvent(event);
            return;
        }
        QPainter painter(this);
        CachedLook::draw(lookKey(), this->rect(), painter, [this](QPainter& onLook) {
            this->initPainter(&onLook);
            onLook.fillRect(this->rect(), this->palette().brush(this->backgroundRole()));
            QStyleOptionButton option;
            this->initStyleOption(&option);
            constexpr QStyle::ControlElement element = std::is_base_of_v<QRadioButton, Button>
                                                           ? QStyle::CE_RadioButton
                                                           : QStyle::CE_CheckBox;
            this->style()->drawControl(element, &option, &onLook, this);
        });
    }

private:
    // Everything the style reads to draw the control, and the background beneath it.
    QString lookKey() const {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        return QStringList{QStringLiteral("korvanel-captioned"),
                           QLatin1String(this->metaObject()->className()),
                           QString::number(quintptr(this->style())),
                           QString::number(option.rect.width()),
                           QString::number(option.rect.height()),
                           QString::number(int(option.state)),
                           QString::number(int(option.direction)),
                           QString::number(option.palette.cacheKey()),
                           QString::number(int(this->backgroundRole())),
                           this->font().key(),
                           option.text}
            .join(QChar(0));
    }
};
