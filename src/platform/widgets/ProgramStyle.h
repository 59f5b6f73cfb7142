// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The program's style: Fusion, whose standard icons are read from their image files only when
// first drawn. The menu bar's overflow button asks for its icon as the window is built, and
// reading that first image file loads every image plugin, milliseconds of start-up for a button
// that a window wide enough for its menus never shows.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
