-- The Korvanel catalogue. Names are ordered and compared by the Unicode collation (case
-- ignored, accents beside their base letters) through a sort key kept beside each text: a
-- plain blob, so any SQLite program can read and write the table. Korvanel fills the keys;
-- rows that another program inserts or changes are noted in AudioKeysStale by the triggers
-- below and take their place the next time Korvanel opens the file.
CREATE TABLE Audio (
    Artist      TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Title       TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Category    TEXT             COLLATE NOCASE,
    CD          BOOLEAN NOT NULL DEFAULT 0,
    LP          BOOLEAN NOT NULL DEFAULT 0,
    Cassette    BOOLEAN NOT NULL DEFAULT 0,
    ArtistKey   BLOB,
    TitleKey    BLOB,
    CategoryKey BLOB
);
-- Serves the order by artist and title and, holding the criteria's fields, the criteria.
CREATE INDEX AudioInOrder ON Audio (ArtistKey, TitleKey, CategoryKey, CD, LP, Cassette);
CREATE TABLE AudioKeysStale (Record INTEGER PRIMARY KEY);
CREATE TABLE AudioKeysRules (Rules TEXT NOT NULL);
CREATE TRIGGER AudioKeysOnInsert AFTER INSERT ON Audio
    WHEN new.ArtistKey IS NULL AND new.TitleKey IS NULL AND new.CategoryKey IS NULL
BEGIN
    INSERT OR IGNORE INTO AudioKeysStale (Record) VALUES (new.rowid);
END;
CREATE TRIGGER AudioKeysOnUpdate AFTER UPDATE OF Artist, Title, Category ON Audio
    WHEN new.ArtistKey IS old.ArtistKey AND new.TitleKey IS old.TitleKey
         AND new.CategoryKey IS old.CategoryKey
BEGIN
    INSERT OR IGNORE INTO AudioKeysStale (Record) VALUES (new.rowid);
END
