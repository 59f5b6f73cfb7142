#pragma once

#include <QObject>
#include <memory>

class Form1;
class Form4;
class MainWindowHost;

// The Compact File command. It belongs to the host rather than to the main window, because it
// closes that window and must outlive it; it keeps the compact window, hidden between
// compactions, for the host's lifetime.
class CompactFile : public QObject {
    Q_OBJECT

public:
    // The host's own instance, made on first use.
    static CompactFile& of(MainWindowHost& host);
    ~CompactFile() override;

    // Closes the records, shows the compact window and closes the main window so that the
    // catalogue file is free; the compaction itself starts when the compact window has the focus.
    void start(Form1& form);

private:
    explicit CompactFile(MainWindowHost& host);

    MainWindowHost& m_host;
    std::unique_ptr<Form4> m_form4;
};
