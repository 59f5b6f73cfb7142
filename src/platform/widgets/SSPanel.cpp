#include "platform/widgets/SSPanel.h"

SSPanel::SSPanel(QWidget* parent)
    : SSPanel(QString(), parent) {}

SSPanel::SSPanel(const QString& caption, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // One pixel of light and shadow, drawn from the palette, is the bevel of a status-bar pane.
    setLineWidth(1);
    setBevel(m_bevel);
    setText(caption);
}

void SSPanel::setBevel(Bevel bevel) {
    m_bevel = bevel;
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}
