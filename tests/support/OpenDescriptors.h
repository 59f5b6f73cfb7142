// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What this test program holds open, read from /proc.
namespace OpenDescriptors {

// How many descriptors the program holds on the file at the path now.
int on(const QString& path);
// How many descriptors the program holds on files in the folder that have since been deleted,
// whose blocks the file system cannot free until they are closed.
int onDeletedIn(const QString& folder);

} // namespace OpenDescriptors
