-- The Korvanel catalogue. Text compares and sorts without regard to letter case, and the
-- index serves the fixed ORDER BY Artist, Title of the record sources.
CREATE TABLE Audio (
    Artist   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Title    TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Category TEXT             COLLATE NOCASE,
    CD       BOOLEAN NOT NULL DEFAULT 0,
    LP       BOOLEAN NOT NULL DEFAULT 0,
    Cassette BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX AudioByArtistTitle ON Audio (Artist, Title);
