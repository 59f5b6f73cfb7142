// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/TextOrder.h"

#include "platform/database/DatabaseError.h"

#include <QLocale>
#include <memory>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uversion.h>

namespace {

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

QString chosenLocale;
std::unique_ptr<UCollator, CollatorClose> openCollator;
QString openRules;

// "C" and "POSIX" name no language; ICU's root order is the sound default for them.
QByteArray icuLocale() {
    const QString name = chosenLocale.isNull() ? QLocale::system().name() : chosenLocale;
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QByteArray();
    return name.toLatin1();
}

UCollator* collator() {
    if (openCollator)
        return openCollator.get();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* opened = ucol_open(icuLocale().constData(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        opened = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        throw DatabaseError(QStringLiteral("The order of names cannot be set up: %1.")
                                .arg(QLatin1String(u_errorName(status))));
    ucol_setStrength(opened, UCOL_SECONDARY);
    openCollator.reset(opened);
    return opened;
}

QByteArray keyOf(const UChar* text, int32_t length) {
    QByteArray key(qsizetype(length) * 3 + 16, Qt::Uninitialized);
    int32_t size = ucol_getSortKey(collator(), text, length, reinterpret_cast<uint8_t*>(key.data()),
                                   int32_t(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(collator(), text, length, reinterpret_cast<uint8_t*>(key.data()),
                               int32_t(key.size()));
    }
    // The closing zero byte adds nothing to the order.
    key.resize(std::max(0, size - 1));
    return key;
}

void sortKeyFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const UChar*>(sqlite3_value_text16(arguments[0]));
    const int bytes = sqlite3_value_bytes16(arguments[0]);
    try {
        const QByteArray key = keyOf(text, bytes / 2);
        sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    } catch (const DatabaseError& error) {
        sqlite3_result_error(context, error.description().toUtf8().constData(), -1);
    }
}

int collationFunction(void*, int leftBytes, const void* left, int rightBytes, const void* right) {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator(), static_cast<const char*>(left), leftBytes,
                            static_cast<const char*>(right), rightBytes, &status);
}

} // namespace

void TextOrder::useLocale(const QString& locale) {
    chosenLocale = locale.isNull() ? QStringLiteral("") : locale;
    openCollator.reset();
    openRules.clear();
}

QString TextOrder::rules() {
    if (!openRules.isEmpty())
        return openRules;
    UErrorCode status = U_ZERO_ERROR;
    const char* actual = ucol_getLocaleByType(collator(), ULOC_ACTUAL_LOCALE, &status);
    UVersionInfo version;
    ucol_getVersion(collator(), version);
    char versionText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, versionText);
    openRules = QStringLiteral("ICU %1 %2 secondary")
                    .arg(QLatin1String(U_SUCCESS(status) && actual ? actual : "root"),
                         QLatin1String(versionText));
    return openRules;
}

int TextOrder::compare(QStringView a, QStringView b) {
    return ucol_strcoll(collator(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
}

int TextOrder::compareUtf8(const QByteArray& a, const QByteArray& b) {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator(), a.constData(), int32_t(a.size()), b.constData(),
                            int32_t(b.size()), &status);
}

QByteArray TextOrder::sortKey(QStringView text) {
    return keyOf(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

void TextOrder::registerOn(sqlite3* db) {
    collator();
    sqlite3_create_function_v2(db, SqlName, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                               sortKeyFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, SqlName, SQLITE_UTF8, nullptr, collationFunction, nullptr);
}
