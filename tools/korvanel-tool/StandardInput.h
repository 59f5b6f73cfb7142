// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

// Standard input read with read(2) itself, so that Ctrl+C ends a read that waits on a pipe or
// a terminal (QFile would resume it) and the import can stop.
class StandardInput : public QIODevice {
public:
    StandardInput();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }
};
