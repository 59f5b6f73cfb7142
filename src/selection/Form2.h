// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QPushButton;
class SSCheck;
class SSFrame;
class SSOption;
class SSOptionGroup;
struct ProgramState;

// The modal dialog "Set Criteria For Record Retrieval": the category page or the media page,
// as CriteriaMode asks. OK writes the criterion of its mode, Cancel clears it. A new dialog is
// made for every opening, so each one starts with nothing chosen.
class Form2 : public QDialog {
    Q_OBJECT

public:
    // The category options take the captions of the main window's options.
    Form2(ProgramState& state, const std::array<QString, 10>& categoryCaptions,
          QWidget* mainWindow);

    SSFrame* Frame3D1() const { return m_frame3D1; }
    SSFrame* Frame3D2() const { return m_frame3D2; }
    SSOption* Opt1(int index) const { return m_opt1.at(size_t(index)); }
    SSOptionGroup* Opt1Group() const { return m_optGroup; }
    SSCheck* ChkCD() const { return m_chkCD; }
    SSCheck* ChkLP() const { return m_chkLP; }
    SSCheck* ChkCassette() const { return m_chkCassette; }
    QPushButton* CmdOK() const { return m_cmdOK; }
    QPushButton* CmdCancel() const { return m_cmdCancel; }

    // Unloading, however the dialog closes.
    void done(int result) override;

private:
    void createControls();
    void setTabOrder();
    void load();
    void CmdOKClick();
    void CmdCancelClick();
    void chooseCategory();
    void chooseMedia();

    ProgramState& m_state;
    std::array<QString, 10> m_categoryCaptions;
    QWidget* m_mainWindow;

    SSFrame* m_frame3D2 = nullptr;
    std::array<SSOption*, 10> m_opt1{};
    SSOptionGroup* m_optGroup = nullptr;
    SSFrame* m_frame3D1 = nullptr;
    SSCheck* m_chkCD = nullptr;
    SSCheck* m_chkLP = nullptr;
    SSCheck* m_chkCassette = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
