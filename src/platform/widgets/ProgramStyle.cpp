// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ProgramStyle.h"

#include "platform/widgets/DeferredIconEngine.h"

#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

ProgramStyle::ProgramStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // The option lives only for this call; the widget may be gone when the icon is first drawn.
    std::shared_ptr<QStyleOption> kept;
    if (option)
        kept = std::make_shared<QStyleOption>(*option);
    const QPointer<QWidget> asker(const_cast<QWidget*>(widget));
    const QPointer<ProgramStyle> style(const_cast<ProgramStyle*>(this));
    return QIcon(new DeferredIconEngine([style, icon, kept, asker] {
        return style ? style->QProxyStyle::standardIcon(icon, kept.get(), asker.data()) : QIcon();
    }));
}
