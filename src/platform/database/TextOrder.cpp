// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/TextOrder.h"

#include "platform/database/DatabaseError.h"

#include <QHashFunctions>
#include <QLocale>
#include <array>
#include <memory>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>
#include <vector>

namespace {

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

QString chosenLocale;
std::unique_ptr<UCollator, CollatorClose> openCollator;
QString openRules;
// Counts the choices of locale, so that a connection's memo of keys made under an earlier one
// is dropped.
quint64 collatorGeneration = 0;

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

// Texts of up to this many UTF-16 units are converted on the stack: almost every name.
constexpr int32_t ShortText = 256;

// The key of a text in well-formed UTF-8; false for one that is not.
bool keyOfWellFormed(QByteArrayView utf8, QByteArray& key) {
    UChar buffer[ShortText];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(buffer, ShortText, &length, utf8.data(), int32_t(utf8.size()), &status);
    if (U_SUCCESS(status)) {
        key = keyOf(buffer, length);
        return true;
    }
    if (status != U_BUFFER_OVERFLOW_ERROR)
        return false;
    std::vector<UChar> longer(size_t(length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(longer.data(), int32_t(longer.size()), &length, utf8.data(), int32_t(utf8.size()),
                  &status);
    if (U_FAILURE(status))
        return false;
    key = keyOf(longer.data(), length);
    return true;
}

QByteArray keyOfValue(sqlite3_value* value) {
    // SQLite stores the text as UTF-8; its own conversion to UTF-16 allocates for every call,
    // three million times in a rebuild of a million entries.
    const QByteArrayView utf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                              sqlite3_value_bytes(value));
    QByteArray key;
    if (keyOfWellFormed(utf8, key))
        return key;
    // Not well-formed UTF-8, which SQLite's own conversion mends.
    const auto* utf16 = static_cast<const UChar*>(sqlite3_value_text16(value));
    return keyOf(utf16, sqlite3_value_bytes16(value) / 2);
}

// The keys a connection made last, one slot for each hash of the text: a rebuild meets the
// same handful of categories and short titles again and again. Each connection has its own, as
// each is used by one thread at a time.
class KeyMemo {
public:
    QByteArray keyOf(sqlite3_value* value) {
        if (m_generation != collatorGeneration) {
            m_slots.fill({});
            m_generation = collatorGeneration;
        }
        const QByteArrayView text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  sqlite3_value_bytes(value));
        Slot& slot = m_slots[qHash(text) % Slots];
        if (slot.filled && slot.text == text)
            return slot.key;
        // Copied first: making the key may convert the value and free the text read above.
        slot.filled = false;
        slot.text = text.toByteArray();
        slot.key = keyOfValue(value);
        slot.filled = true;
        return slot.key;
    }

private:
    static constexpr size_t Slots = 4096;
    struct Slot {
        QByteArray text;
        QByteArray key;
        bool filled = false;
    };
    std::array<Slot, Slots> m_slots;
    quint64 m_generation = 0;
};

void sortKeyFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        auto* memo = static_cast<KeyMemo*>(sqlite3_user_data(context));
        const QByteArray key = memo->keyOf(arguments[0]);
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
    ++collatorGeneration;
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
    sqlite3_create_function_v2(db, SqlName, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new KeyMemo,
                               sortKeyFunction, nullptr, nullptr,
                               [](void* memo) { delete static_cast<KeyMemo*>(memo); });
    sqlite3_create_collation_v2(db, SqlName, SQLITE_UTF8, nullptr, collationFunction, nullptr);
}
