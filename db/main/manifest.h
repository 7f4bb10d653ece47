#pragma once

#include <span>

namespace Db {

// The schema version this program works with.
constexpr int kMainSchemaVersion = 133;

enum class ObjectKind { Domain, Table, Column, Index, Generator, Trigger, Procedure, Exception };

// The baseline schema: db/main/scripts make a database of this version, and db/main/versions holds
// one script for each later version up to kMainSchemaVersion.
constexpr int kMainBaselineVersion = 120;

// One object of the main database with the schema version whose script brought or last changed
// it: kMainBaselineVersion for the baseline, a later version for the script of that version.
// Index names that the database error translation relies on are listed here by name.
struct SchemaObject {
    ObjectKind kind;
    const char *name;  // "TABLE" or "TABLE.COLUMN" for columns
    int version;
};

// Every object the scripts in db/main create, in script order.
std::span<const SchemaObject> mainSchemaObjects();

} // namespace Db
