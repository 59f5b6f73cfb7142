#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

// The caption, caption colour and tab stop that the 3-D check box and option button share.
// Button is the Qt button the control stands for, so the control keeps its accessibility.
template <class Button> class CaptionedButton : public Button {
public:
    CaptionedButton(const QString& caption, QWidget* parent)
        : Button(caption, parent) {}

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
};
