#pragma once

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
    void setCaption(const QString& caption) { setText(caption); }
    void appendCaption(const QString& more) { setText(text() + more); }

private:
    Bevel m_bevel = Bevel::Raised;
};
