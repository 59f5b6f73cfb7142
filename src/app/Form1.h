// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <array>

class DataControl;
class Prompts;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class SSCheck;
class SSFrame;
class SSOption;
class SSOptionGroup;
class SSPanel;

// The main window: one catalogue record at a time. It owns its controls, their layout and the
// menus, and offers them by name to the host that hands them to the parts of the program that
// act on them.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // The data control reports the failures of the user's moves through the prompts.
    explicit Form1(Prompts& prompts, QWidget* parent = nullptr);
    ~Form1() override;

    QLineEdit* Text1() const { return m_text1; }
    QLineEdit* Text2() const { return m_text2; }
    SSCheck* ChkCD() const { return m_chkCD; }
    SSCheck* ChkLP() const { return m_chkLP; }
    SSCheck* ChkCassette() const { return m_chkCassette; }
    SSOption* Opt1(int index) const { return m_opt1.at(size_t(index)); }
    const std::array<SSOption*, 10>& Opt1Array() const { return m_opt1; }
    SSOptionGroup* Opt1Group() const { return m_optGroup; }
    DataControl* Data1() const { return m_data1; }
    QPushButton* CmdAdd() const { return m_cmdAdd; }
    QPushButton* CmdUpdate() const { return m_cmdUpdate; }
    QPushButton* CmdDelete() const { return m_cmdDelete; }
    SSPanel* pnlBar() const { return m_pnlBar; }
    SSPanel* pnlStatus() const { return m_pnlStatus; }
    SSPanel* pnlTime() const { return m_pnlTime; }
    SSPanel* pnlCaps() const { return m_pnlCaps; }
    SSPanel* pnlNum() const { return m_pnlNum; }
    QLabel* Image1() const { return m_image1; }
    QLabel* Image2() const { return m_image2; }

    // A menu item by its name, such as "MnuRefresh"; submenus are reached by their item too.
    QAction* menuItem(const QString& name) const;

    // The status line's type: 9.75 points while maximised, 8.25 points otherwise.
    void AdjustStatusFont();
    // Keeps the status panes at the right edge for the window's current outer width.
    void placeStatusPanes();

signals:
    // The main window became the active window again, for instance when a dialog closed.
    void activated();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls(QWidget* client);
    void createCategoryOptions(QWidget* client);
    void groupInFrames(SSFrame* media, SSFrame* category);
    void createStatusBar(QWidget* client);
    void createMenus();
    void setTabOrder();
    void dockStatusBar();
    int outerWidth() const;
    QSize normalClientSize() const;
    void followFrame(bool settled);
    void fitNormalSize(bool settled);

    Prompts& m_prompts;

    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QLabel* m_image1 = nullptr;
    QLabel* m_image2 = nullptr;
    SSCheck* m_chkCD = nullptr;
    SSCheck* m_chkLP = nullptr;
    SSCheck* m_chkCassette = nullptr;
    std::array<SSOption*, 10> m_opt1{};
    SSOptionGroup* m_optGroup = nullptr;
    DataControl* m_data1 = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    SSPanel* m_pnlBar = nullptr;
    SSPanel* m_pnlStatus = nullptr;
    SSPanel* m_pnlTime = nullptr;
    SSPanel* m_pnlCaps = nullptr;
    SSPanel* m_pnlNum = nullptr;
    // The normal size is fitted to the window's frame once, after the first restore.
    enum class NormalSize { Unfitted, Pending, Fitted };
    NormalSize m_normalSize = NormalSize::Unfitted;
    int m_fittings = 0;
    QTimer* m_frameSettles = nullptr;
};
