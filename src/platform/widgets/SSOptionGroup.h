#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class SSOption;

// The option buttons of one window. Selecting one, by the user or by the program, deselects
// all the others; the program may also deselect any of them, leaving none selected, which
// QButtonGroup's exclusive mode would not allow.
class SSOptionGroup : public QObject {
    Q_OBJECT

public:
    explicit SSOptionGroup(QObject* parent = nullptr);

    void addOption(SSOption* option);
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
