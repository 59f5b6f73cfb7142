#include "CompactFile.h"

#include "Form4.h"
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "platform/DataControl.h"

CompactFile::CompactFile(MainWindowHost& host)
    : QObject(&host)
    , m_host(host) {}

CompactFile::~CompactFile() = default;

CompactFile& CompactFile::of(MainWindowHost& host) {
    auto* own = host.findChild<CompactFile*>(QString(), Qt::FindDirectChildrenOnly);
    return own ? *own : *new CompactFile(host);
}

void CompactFile::start(Form1& form) {
    form.Data1()->CloseRecordSet();
    if (!m_form4)
        m_form4 = std::make_unique<Form4>(m_host, form.state(), form.prompts());
    m_form4->showMaximized();
    // The main window is closed from the event loop, once the menu command that asked for it
    // has returned, and the compaction follows at once. It does not wait for the compact
    // window's focus: a window shown again is not always given the focus by the X server or
    // the window manager, and the user would be left before an empty grey screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_host.closeMainWindow();
            m_form4->CompactDatabase();
        },
        Qt::QueuedConnection);
}
