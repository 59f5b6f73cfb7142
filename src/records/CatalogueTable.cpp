#include "records/CatalogueTable.h"

TableShape CatalogueTable::shape() {
    return {Name, {Artist, Title, Category, CD, LP, Cassette}};
}
