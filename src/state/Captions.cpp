#include "state/Captions.h"

QString StripAmpersands(const QString& caption) {
    return QString(caption).remove(u'&');
}
