// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/RecordControls.h"

#include <QColor>
#include <QObject>
#include <QString>

class Prompts;
class QKeyEvent;
class QLineEdit;
class QWidget;
class RecordEntry;
class ScreenReaderNotice;
struct ProgramState;

// Keeps the unbound part of the main window in step with the current record. The data control
// fills Artist and Title by itself; every change of either text, typed or loaded, shows the
// record's category and media again. The marks of a failed validation go as soon as the data
// control leaves the record, and an entry box that reaches its full length passes the focus on.
class RecordDisplay : public QObject {
    Q_OBJECT

public:
    RecordDisplay(const RecordControls& controls, const RecordEntry& entry, ProgramState& state,
                  Prompts& prompts, QObject* parent = nullptr);

    // Selects the option of the stored category (Other when none matches, except for a new
    // record) and sets the media boxes; does nothing while no record is current. Raises
    // DatabaseError when the record cannot be read.
    void ShowCategoryAndMedia();
    void ClearCategoryAndMedia();
    // Normal colours, no option in the tab order, an empty status line.
    void ResetHighlights();
    // Has a screen reader speak the text, which appeared away from the focus.
    void announce(const QString& text);

    // An entry box holding exactly this many characters passes the focus on.
    static constexpr int FullLength = 50;

    // Whether the key would put a character into a text box, not a command or an access key.
    static bool typesCharacter(const QKeyEvent& key);

    // The status line when a full title takes no more typing.
    static inline const QString TitleFull =
        QStringLiteral("Release Title is full: it takes at most %1 characters.");

    static inline const QColor EntryBackground{255, 255, 255};
    static inline const QColor BlankEntryBackground{255, 255, 0};
    static inline const QColor BlankCaption{255, 0, 0};
    static void setEntryBackground(QLineEdit* box, const QColor& colour);
    // The user's window-text colour, the normal colour of option and check-box captions.
    static QColor normalCaption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void artistChanged(const QString& artist);
    void titleChanged();
    void showRecordOrReport();
    void passFocusOnWhenFull(const QString& text);
    static void keepTextOfTheBoxReached(const QWidget* from);
    static QWidget* nextTabStop(QWidget* from);
    void announceRecord();

    RecordControls m_controls;
    // While a new record is entered no option is forced on for it.
    const RecordEntry& m_entry;
    ProgramState& m_state;
    Prompts& m_prompts;
    ScreenReaderNotice* m_notice;
};
