// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ReadOnlyTextAccessible.h"

class ReportPageView;
struct ReportPage;

// What a screen reader sees of the preview's page view, which has the keyboard: a document named
// by the page's number whose text is the page's lines in reading order, read only.
class ReportPageAccessible : public ReadOnlyTextAccessible {
public:
    explicit ReportPageAccessible(ReportPageView* view);

    QString text(QAccessible::Text t) const override;
    using ReadOnlyTextAccessible::text;
    QAccessible::State state() const override;

    // Makes Qt use this interface for the page view.
    static void install();

protected:
    // The page's lines in reading order.
    QString readText() const override;

private:
    const ReportPage& page() const;
};
