// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/CaptionedButton.h"

#include <QRadioButton>

// A 3-D option button with a caption colour and a tab stop. It is not exclusive on its own:
// an SSOptionGroup deselects the other options of its window, which lets the program leave
// every option deselected.
class SSOption : public CaptionedButton<QRadioButton> {
    Q_OBJECT

public:
    explicit SSOption(QWidget* parent = nullptr);
    explicit SSOption(const QString& caption, QWidget* parent = nullptr);

protected:
    // A click selects the option and never deselects it, as with any radio button.
    void nextCheckState() override;
};
