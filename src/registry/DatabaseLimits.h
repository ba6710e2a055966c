// What the Tango database can store of a property, so that a write it would refuse, or cut, is
// refused here before anything is sent. Its server writes a property by deleting the old values and
// inserting the new ones a row at a time, with no transaction (the tables are MyISAM): a value
// refused half-way leaves the property cut or empty, and the properties written before it changed.
//
// The limits are those of the schema the tango-db package installs (create_db_tables.sql), on a
// database server whose default character set is latin1, as MariaDB's is:
//
// - names (of properties, attributes, classes, devices) are varchar(255) columns: 255 characters;
// - a value is one row of a `text` column: 65535 bytes, one a character in latin1;
// - the Tango database server here talks UTF-8 to its database, whose columns are latin1: MariaDB's latin1 is
// Windows-1252, its five unassigned bytes kept
//   as the C1 codes of the same number. Measured on the local control system: PyTango's
//   put_property({'p': ['été']}) sends the UTF-8 C3 A9 74 C3 A9, the column holds E9 74 E9, and a
//   read gives the UTF-8 back; the bytes E9 74 E9 sent as they are, and the UTF-8 of U+0080 or of
//   U+2603, are refused by the database ("Incorrect string value"). So a text must be UTF-8, and
//   each of its characters one that Windows-1252 holds: U+0001..U+007F, U+00A0..U+00FF, the five C1
//   codes and the 27 characters of its bytes 0x80..0x9F (the euro sign among them). The named
//   functions send property texts as UTF-8 in both hosts (Texts.h).
#ifndef VELMORA_REGISTRY_DATABASELIMITS_H
#define VELMORA_REGISTRY_DATABASELIMITS_H

#include <cstddef>
#include <cstdint>
#include <string>

class DatabaseLimits {
 public:
  static constexpr size_t kNameLength = 255;
  static constexpr size_t kValueLength = 65535;

  // Why the database could not store `text` in a column of `max_length` characters ("byte 0xE9 at
  // 4 is not UTF-8, which the database takes", "character 2, U+2603, is not one the database's
  // latin1 columns hold", "70000 characters, more than the 65535 the database holds"); "" when it
  // can.
  static std::string unstorable(const std::string& text, size_t max_length);

  // Why the database could not match UTF-8 name `name` where it reads and deletes by a pattern of the
  // name (device and class properties: `name LIKE "..."`), which it cannot between its latin1
  // columns and the UTF-8 it is sent ("Illegal mix of collations"): a character past ASCII
  // ("character 9, U+00E9, the database cannot match"); "" when it can. Such a property is written,
  // then never read or deleted.
  static std::string unmatchable(const std::string& name);

  // Whether the database's latin1 columns hold the character of code point `c`.
  static bool latin1_holds(uint32_t c);

  DatabaseLimits() = delete;
};

#endif
