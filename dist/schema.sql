-- The Korvanel catalogue: table Audio, one row per release, and nothing else in it, so that any
-- SQLite program can read and write it as a six-field table. Names are ordered and compared by
-- the Unicode collation (case ignored, accents beside their base letters) through sort keys
-- that Korvanel keeps in tables of its own beside Audio (AudioOrder and the tables and triggers
-- that keep it up to date), which it makes the first time it opens the file for writing. Rows
-- that other programs write take their place the next time Korvanel opens the file.
CREATE TABLE Audio (
    Artist   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Title    TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Category TEXT             COLLATE NOCASE,
    CD       BOOLEAN NOT NULL DEFAULT 0,
    LP       BOOLEAN NOT NULL DEFAULT 0,
    Cassette BOOLEAN NOT NULL DEFAULT 0
)
