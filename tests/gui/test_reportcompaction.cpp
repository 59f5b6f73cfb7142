// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportPageSource.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "state/ProgramState.h"
#include "support/OpenDescriptors.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Scripted prompts that note at every box how many descriptors the program holds on the
// catalogue, and whether the preview reads it.
class WatchingPrompts : public ScriptedPrompts {
public:
    QString catalogue;
    QPointer<ReportPreviewWindow> preview;
    QList<int> descriptors;
    QList<bool> previewReads;

    Answer messageBox(const QString& text, const QString& title, Style style) override {
        descriptors << OpenDescriptors::on(catalogue);
        previewReads << (preview && preview->pageSource().holdsCatalogue());
        return ScriptedPrompts::messageBox(text, title, style);
    }
};

} // namespace

class TestReportCompaction : public QObject {
    Q_OBJECT

private slots:
    // A preview left open while the catalogue is compacted holds no descriptor on the file
    // while it is replaced, and afterwards counts and shows the pages of the compacted file.
    void previewLetsGoOfTheCatalogueWhileItIsCompacted() {
        ProgramFolder folder;
        folder.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999) "
            "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT printf('Artist "
            "%06d', i / 3), printf('Title %06d', i), "
            "CASE i % 4 WHEN 0 THEN 'Rock' ELSE 'Jazz' END, 1, i % 2, 0 FROM n"));
        ProgramState state;
        WatchingPrompts prompts;
        prompts.catalogue = QFileInfo(folder.catalogue()).canonicalFilePath();
        MainWindowHost host(state, prompts, folder.path());
        QVERIFY(host.openMainWindow());

        const auto report =
            std::make_shared<ReportEngine>(folder.file("korvanel.rpt"), folder.catalogue(),
                                           QStringLiteral("{Audio.Category} = 'Rock'"));
        auto* preview = new ReportPreviewWindow(report, prompts, host.reportConnections());
        prompts.preview = preview;
        preview->generate();
        preview->show();

        prompts.expectMessage(Prompts::Yes);
        prompts.expectMessage(Prompts::Ok);
        // The count of pages is due from the event loop as the compaction starts.
        host.mainWindow()->menuItem(QStringLiteral("MnuCompact"))->trigger();
        QTRY_VERIFY(host.mainWindow() && prompts.allAnswersUsed());
        QCOMPARE(prompts.descriptors, QList<int>({0, 0}));
        QCOMPARE(prompts.previewReads, QList<bool>({false, false}));

        QTRY_VERIFY(preview->pageCount() > 0);
        preview->findChild<QAction*>(QStringLiteral("go-next"))->trigger();
        QCOMPARE(preview->currentPage(), 2);
        delete preview;
    }
};

QTEST_MAIN(TestReportCompaction)
#include "test_reportcompaction.moc"
