#pragma once

#include <QColor>
#include <QObject>

class Form1;
class QLineEdit;

// Keeps the unbound part of the main window in step with the current record. The data control
// fills Artist and Title by itself; every change of either text, typed or loaded, shows the
// record's category and media again. The marks of a failed validation go as soon as the data
// control leaves the record, and an entry box that reaches its full length passes the focus on.
class RecordDisplay : public QObject {
    Q_OBJECT

public:
    explicit RecordDisplay(Form1& form);

    // Selects the option of the stored category (Other when none matches, except for a new
    // record) and sets the media boxes; does nothing while no record is current. Raises
    // DatabaseError when the record cannot be read.
    void ShowCategoryAndMedia();
    void ClearCategoryAndMedia();
    // Normal colours, no option in the tab order, an empty status line.
    void ResetHighlights();

    // True while a new record is entered: no option is then forced on for it.
    bool AddingRecord() const { return m_addingRecord; }
    void setAddingRecord(bool adding) { m_addingRecord = adding; }

    // An entry box holding exactly this many characters passes the focus on.
    static constexpr int FullLength = 50;

    static inline const QColor EntryBackground{255, 255, 255};
    static inline const QColor BlankEntryBackground{255, 255, 0};
    static inline const QColor BlankCaption{255, 0, 0};
    static void setEntryBackground(QLineEdit* box, const QColor& colour);
    // The user's window-text colour, the normal colour of option and check-box captions.
    static QColor normalCaption();

private:
    void artistChanged(const QString& artist);
    void titleChanged();
    void showRecordOrReport();
    void passFocusOnWhenFull(const QString& text);

    Form1& m_form;
    bool m_addingRecord = false;
};
