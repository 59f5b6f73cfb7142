// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/PlacedEntries.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/ReadOnlyModule.h"
#include "platform/database/SqlStatement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <unordered_set>
#include <vector>

namespace {

// Copies entries out of a statement once and serves them to SQLite from memory as a read-only
// virtual table that can be walked in either direction. install fills one Entries object and
// registers a module and a function that both read it. For a query, bestIndex packs the direction
// and the bounds it found into idxNum; filter unpacks the same bits and turns the bounds into a
// range of positions, which next, eof and column then walk. The range is found by binary search,
// so the statement given to install must answer its entries in key order.
const QString failure = QStringLiteral("The rows written by another program could not be read");

// One value a column per entry, entry after entry, in the order's primary key; and the records
// noted, whose entries in the file are passed over.
struct Entries {
    int columns = 0;
    int keyColumns = 0;
    QByteArray declaration;
    std::vector<sqlite3_value*> values;
    std::unordered_set<sqlite3_int64> noted;
    // Stays true only while the first key of each entry is a blob; a single other value turns
    // narrowing off for the whole table, because compareBlobs orders blobs alone.
    bool firstKeysAreBlobs = true;

    // The values belong to this object and are freed with it, so the handles and cursors that
    // point here must not free them.
    ~Entries() {
        for (sqlite3_value* value : values)
            sqlite3_value_free(value);
    }
    qsizetype count() const { return qsizetype(values.size()) / columns; }
    sqlite3_value* at(qsizetype entry, int column) const {
        return values[size_t(entry * columns + column)];
    }
};

struct Handle : sqlite3_vtab {
    const Entries* entries = nullptr;
};

// From the entry first up to before end, or backwards from before end down to first.
struct Reader : sqlite3_vtab_cursor {
    // The range is half-open: first is in it, end is not. A backward walk therefore starts at end
    // - 1.
    qsizetype first = 0;
    qsizetype end = 0;
    qsizetype at = 0;
    bool backward = false;
};

// What the plan asks of a walk: the direction, and the bounds on the first key column, with
// Shared where one equality gives both.
enum Plan { Backward = 1, Lower = 2, LowerOpen = 4, Upper = 8, UpperOpen = 16, Shared = 32 };

const Entries& entriesOf(sqlite3_vtab_cursor* cursor) {
    return *static_cast<Handle*>(cursor->pVtab)->entries;
}

int connect(sqlite3* db, void* data, int, const char* const*, sqlite3_vtab** table, char**) {
    const auto* entries = static_cast<const Entries*>(data);
    const int rc = sqlite3_declare_vtab(db, entries->declaration.constData());
    if (rc != SQLITE_OK)
        return rc;
    // The handle only borrows the entries: it is deleted on disconnect, while they live as long as
    // the module.
    auto* made = new Handle();
    made->entries = entries;
    *table = made;
    return SQLITE_OK;
}

// The entries stand in the order of their key's columns, either way.
bool consumesOrder(const sqlite3_index_info* info, int keyColumns) {
    if (info->nOrderBy == 0 || info->nOrderBy > keyColumns)
        return false;
    // The columns must be the key's leading ones, in sequence and all in one direction. Column 0
    // then 1, both descending, is served by walking backwards; 0 ascending with 1 descending is
    // left for SQLite to sort.
    for (int i = 0; i < info->nOrderBy; ++i) {
        if (info->aOrderBy[i].iColumn != i || info->aOrderBy[i].desc != info->aOrderBy[0].desc)
            return false;
    }
    return true;
}

int boundOf(unsigned char op) {
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_GT:
        return Lower | LowerOpen;
    case SQLITE_INDEX_CONSTRAINT_GE:
        return Lower;
    case SQLITE_INDEX_CONSTRAINT_LT:
        return Upper | UpperOpen;
    case SQLITE_INDEX_CONSTRAINT_LE:
        return Upper;
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return Lower | Upper;
    default:
        return 0;
    }
}

// A bound on the first key column narrows the walk (a row value's comparison gives one too);
// SQLite still tests every condition itself.
int bestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
    const Entries& entries = *static_cast<Handle*>(table)->entries;
    int lower = -1;
    int upper = -1;
    int plan = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const int bound = boundOf(info->aConstraint[i].op);
        if (!info->aConstraint[i].usable || info->aConstraint[i].iColumn != 0)
            continue;
        // The first usable bound on each side is kept, later ones being left to SQLite's own test.
        // An equality can fill both sides, which makes lower and upper the same constraint.
        if ((bound & Lower) != 0 && lower < 0) {
            lower = i;
            plan |= Lower | (bound & LowerOpen);
        }
        if ((bound & Upper) != 0 && upper < 0) {
            upper = i;
            plan |= Upper | (bound & UpperOpen);
        }
    }
    // The order of the arguments is a contract with filter: the lower bound comes first, and the
    // upper one second, or first if it is alone. "key > ? AND key <= ?" gives plan 2 + 4 + 8 = 14
    // with two arguments; "key = ?" gives 2 + 8 + 32 = 42 with one.
    int argument = 0;
    if (lower >= 0)
        info->aConstraintUsage[lower].argvIndex = ++argument;
    if (upper >= 0 && upper == lower)
        plan |= Shared;
    else if (upper >= 0)
        info->aConstraintUsage[upper].argvIndex = ++argument;
    if (consumesOrder(info, entries.keyColumns)) {
        info->orderByConsumed = 1;
        if (info->aOrderBy[0].desc)
            plan |= Backward;
    }
    info->idxNum = plan;
    const auto rows = sqlite3_int64(std::max<qsizetype>(entries.count(), 1));
    // A bound is guessed to leave a quarter of the entries: 26 rows for 100 entries. The added 1
    // keeps the guess above zero for a small table.
    info->estimatedRows = (plan & (Lower | Upper)) != 0 ? rows / 4 + 1 : rows;
    info->estimatedCost = double(info->estimatedRows);
    return SQLITE_OK;
}

// SQLite's order of two blobs: their bytes, then the shorter first.
int compareBlobs(sqlite3_value* a, sqlite3_value* b) {
    const int aBytes = sqlite3_value_bytes(a);
    const int bBytes = sqlite3_value_bytes(b);
    const int common = std::min(aBytes, bBytes);
    // SQLite may give a null pointer for an empty blob, which memcmp must not be handed, so the
    // bytes are compared only when both blobs have some.
    const int bytes =
        common == 0 ? 0 : std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(common));
    return bytes != 0 ? bytes : aBytes - bBytes;
}

// The first entry whose first key is above the bound, or not below it.
qsizetype firstPast(const Entries& entries, sqlite3_value* bound, bool orEqual) {
    qsizetype low = 0;
    qsizetype high = entries.count();
    // For the first keys A, B, B, C and the bound B, this answers 1 with orEqual and 3 without.
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const int order = compareBlobs(entries.at(middle, 0), bound);
        if (order < 0 || (order == 0 && !orEqual))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int filter(sqlite3_vtab_cursor* cursor, int plan, const char*, int, sqlite3_value** arguments) {
    auto* reader = static_cast<Reader*>(cursor);
    const Entries& entries = entriesOf(cursor);
    reader->first = 0;
    reader->end = entries.count();
    const bool narrows = entries.firstKeysAreBlobs;
    sqlite3_value* lower = (plan & Lower) != 0 ? arguments[0] : nullptr;
    sqlite3_value* upper = (plan & Shared) != 0  ? lower
                           : (plan & Upper) != 0 ? arguments[(plan & Lower) != 0 ? 1 : 0]
                                                 : nullptr;
    // A bound of another type leaves its side open, so the walk is longer but the result is the
    // same. With the keys A, B, B, C, "= B" gives first 1 and end 3, the two B entries.
    if (narrows && lower && sqlite3_value_type(lower) == SQLITE_BLOB)
        reader->first = firstPast(entries, lower, (plan & LowerOpen) == 0);
    if (narrows && upper && sqlite3_value_type(upper) == SQLITE_BLOB)
        reader->end = firstPast(entries, upper, (plan & UpperOpen) != 0);
    // Bounds that contradict each other, such as above C and below A, would put end before first;
    // this makes the range empty instead.
    reader->end = std::max(reader->first, reader->end);
    reader->backward = (plan & Backward) != 0;
    reader->at = reader->backward ? reader->end - 1 : reader->first;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cursor) {
    auto* reader = static_cast<Reader*>(cursor);
    reader->at += reader->backward ? -1 : 1;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* cursor) {
    const auto* reader = static_cast<Reader*>(cursor);
    // Both ends are tested because a backward walk leaves the range at first. An empty range is at
    // its end at once either way, at being first or first - 1.
    return reader->at < reader->first || reader->at >= reader->end;
}

int column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int index) {
    sqlite3_result_value(context, entriesOf(cursor).at(static_cast<Reader*>(cursor)->at, index));
    return SQLITE_OK;
}

// The row number is the entry's position in memory, not the record it stands for.
int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* row) {
    *row = static_cast<Reader*>(cursor)->at;
    return SQLITE_OK;
}

const sqlite3_module module =
    ReadOnlyModule<Handle, Reader>::make({connect, bestIndex, filter, next, eof, column, rowid});

void isNoted(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* entries = static_cast<const Entries*>(sqlite3_user_data(context));
    sqlite3_result_int(context, entries->noted.contains(sqlite3_value_int64(arguments[0])));
}

void freeEntries(void* entries) {
    delete static_cast<Entries*>(entries);
}

} // namespace

void PlacedEntries::install(sqlite3* db, const QStringList& columns, int keyColumns,
                            SqlStatement& entries, const QList<qint64>& noted) {
    auto held = std::make_unique<Entries>();
    held->columns = int(columns.size());
    held->keyColumns = keyColumns;
    held->declaration =
        QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(QStringLiteral(", "))).toUtf8();
    while (entries.step()) {
        // Remembers where this entry's values begin, so that its first key can be checked once
        // they are all in.
        const size_t first = held->values.size();
        for (int i = 0; i < held->columns; ++i)
            held->values.push_back(entries.copiedValue(i));
        held->firstKeysAreBlobs =
            held->firstKeysAreBlobs && sqlite3_value_type(held->values[first]) == SQLITE_BLOB;
    }
    held->noted.insert(noted.begin(), noted.end());
    // Taken before release empties held, as the function needs the same object. If the module
    // cannot be made, the entries are already freed, and the test of rc keeps this pointer from
    // being used.
    Entries* kept = held.get();
    // The module frees them as the connection closes, or now if it cannot be made.
    int rc = sqlite3_create_module_v2(db, Table, &module, held.release(), freeEntries);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, NotedFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        kept, isNoted, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError::fromSqlite(rc, sqlite3_errmsg(db), failure);
}
