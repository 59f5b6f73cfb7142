#pragma once

#include <QObject>

class Form1;
class QAction;

// The "&Limit Records Retrieved" menu of the main window: the artist, category and media
// criteria with their check marks, Reset Criteria, and the record source built from them.
class CriteriaMenu : public QObject {
    Q_OBJECT

public:
    explicit CriteriaMenu(Form1& form);

    // Builds the record source from the criteria, gives it to Data1 and reopens the records.
    void BuildRecordSource();

private:
    void MnuByArtistClick();
    void MnuByCategoryClick();
    void MnuByMediaClick();
    void MnuResetCriteriaClick();
    // Runs whenever the main window is activated, for instance when the criteria dialog closed.
    void ResynchroniseCheckMarks();

    void openCriteriaDialog(const QString& mode);
    void giveRecordSource(const QString& sql);

    Form1& m_form;
    QAction* m_mnuByArtist;
    QAction* m_mnuByCategory;
    QAction* m_mnuByMedia;
};
