// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/SSOption.h"
#include "platform/widgets/Twips.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>

// The option buttons of one window. Selecting one, by the user or by the program, deselects
// all the others; the program may also deselect any of them, leaving none selected, which
// QButtonGroup's exclusive mode would not allow.
class SSOptionGroup : public QObject {
    Q_OBJECT

public:
    explicit SSOptionGroup(QObject* parent = nullptr);

    void addOption(SSOption* option);
    // An option array: one option for each place (in twips) on the parent, named
    // arrayName_index, all of them in this group.
    template <size_t N>
    std::array<SSOption*, N> addOptionArray(QWidget* parent, const QString& arrayName,
                                            const std::array<QRect, N>& places) {
        std::array<SSOption*, N> options{};
        for (size_t i = 0; i < N; ++i) {
            options.at(i) = Twips::placed(
                new SSOption(parent), QStringLiteral("%1_%2").arg(arrayName).arg(i), places.at(i));
            addOption(options.at(i));
        }
        return options;
    }
    // The option at index, or nullptr when there is none there (any more).
    SSOption* option(int index) const;
    int count() const;

    // The index of the selected option, -1 when none is selected.
    int selectedIndex() const;
    void clearSelection();

private:
    void deselectAllBut(const SSOption* selected);

    QList<QPointer<SSOption>> m_options;
};
