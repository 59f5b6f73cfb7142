#pragma once

#include <QGroupBox>

// A captioned 3-D border. It stands behind the controls it surrounds rather than holding
// them: the window places those controls as its siblings and lowers the frame beneath them.
// An "&" in the caption marks the access key, which moves the focus to the control that
// follows the frame in the tab order.
class SSFrame : public QGroupBox {
    Q_OBJECT

public:
    explicit SSFrame(QWidget* parent = nullptr);
    explicit SSFrame(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void focusNextControl();
};
