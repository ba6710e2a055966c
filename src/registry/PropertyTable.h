// The Tango database's tables of properties as its server reaches them: writes that touch only the
// properties they name, and reads of exactly the object named.
//
// The server writes a property (DbPutDeviceProperty, DbPutClassProperty,
// DbPutDeviceAttributeProperty2) by deleting its rows by a pattern of its object's names and of its
// own, as they are given, and inserting the new rows; MariaDB's general query log of the local
// control system shows, for put_property({"probe_a_b": ...}) on sys/tg_test/1:
//
//   DELETE FROM property_device WHERE device LIKE "sys/tg_test/1" AND name LIKE "probe_a_b"
//   INSERT INTO property_device SET device='sys/tg_test/1',name='probe_a_b',count='1',value=...
//
// LIKE takes '_' for any one character and '%' for any run of them, letters as the tables'
// collation (latin1_swedish_ci) compares them: that write also deletes probe_a-b, and probe_a_b of
// sys/tg-test/1; one of probe_a% deletes every probe_a... property; a class '%' reaches every class.
// A name escaped for LIKE (probe\_a\_b) would delete only itself, but the insert then stores the
// backslashes: a written name cannot be escaped. So a write whose object or names hold '%' or '_'
// first reads, in one query of the same patterns (DbMySqlSelect), every property its deletes will
// reach; those it does not name are written back after it, in an order in which no write deletes a
// property written before it, and a write that no order can keep whole is refused before anything
// is sent. Between the query and the writes another client's new property can still be lost: the
// server has no transaction to hold them together.
//
// The server's reads and deletes are exact (it escapes '%' and '_' in device properties' reads and
// deletes and in class properties' deletes, and deletes attribute properties by '='), but for two:
// DbGetClassProperty matches names, and DbGetClassPropertyList the class, by LIKE as they are sent,
// so they are sent escaped (escaped(): the escape reaches LIKE); and DbGetDeviceAttributeProperty2
// matches each attribute by LIKE as it is sent when fewer are asked than the device has attributes
// with properties, by name otherwise, so an escape would miss in one way or the other: an
// attribute's properties are read here (properties()).
#ifndef VELMORA_REGISTRY_PROPERTYTABLE_H
#define VELMORA_REGISTRY_PROPERTYTABLE_H

#include <tango.h>

#include <string>
#include <vector>

class PropertyTable {
 public:
  // The tables, each with the names of its object: a device; a class; a device and its attribute.
  enum class Kind { kDevice, kClass, kAttribute };
  // A property as a table holds it: `keys` its object's names and then its own, `values` in order
  // (none: a write deletes it).
  struct Held {
    std::vector<std::string> keys;
    std::vector<std::string> values;
  };

  // Every property of the object `object` (its names, as in Held::keys) in the table of `kind`, the
  // object matched as the server's reads match names (in any letter case), in the order of their
  // names. Throws the library's DevFailed.
  static std::vector<Held> properties(Tango::Database& db, Kind kind, const std::vector<std::string>& object);

  // A write of properties of one object, planned.
  class Write {
   public:
    // The write of `props` into the table of `kind` of `db`. When `survey`, or when a key holds '%'
    // or '_', what its deletes would reach is read first (one query; one more for each round of
    // properties reached whose own names hold '%', which reach further again). Throws the library's
    // DevFailed: the database's failure, or "invalid value" when no order keeps every property
    // reached (writing either of two deletes the other). `db` must outlive the plan.
    Write(Tango::Database& db, Kind kind, std::vector<Held> props, bool survey);

    // Whether what the write reaches was read.
    bool surveyed() const { return surveyed_; }
    // The properties to write, in the order that keeps them (that given, where it does), and where
    // each stood in the list given.
    const std::vector<Held>& props() const { return props_; }
    const std::vector<size_t>& order() const { return order_; }
    // What each of them held before, under the name the database holds it by (values none where it
    // had none), in the same order; when surveyed.
    const std::vector<Held>& before() const { return before_; }
    // The other properties the write's deletes reach, with their values, in the order to write them.
    const std::vector<Held>& others() const { return others_; }

    // `props` written in their order: those of props(), or before() to undo.
    void write(const std::vector<Held>& props) const;
    // The others written back, after the write or its undo. Throws DevFailed, with an entry that
    // names what may have lost values.
    void put_back() const;

   private:
    Tango::Database* db_;
    Kind kind_;
    bool surveyed_ = false;
    std::vector<Held> props_;
    std::vector<size_t> order_;
    std::vector<Held> before_;
    std::vector<Held> others_;
  };

  // Whether the server's delete by the pattern `pattern` (a key each) reaches the property `keys`:
  // LIKE, characters (UTF-8) as the tables' latin1_swedish_ci compares them.
  static bool reaches(const std::vector<std::string>& pattern, const std::vector<std::string>& keys);
  // Whether `a` and `b` name the same property as the server's reads tell them apart: the same
  // characters, letters in any case (same_name, each key).
  static bool same_name(const std::string& a, const std::string& b);
  static bool same(const std::vector<std::string>& a, const std::vector<std::string>& b);
  // `name` for a LIKE that the server sends as it is given: '%' and '_' as themselves.
  static std::string escaped(const std::string& name);
  // "a/b, c/d and e/f": each property's keys joined by '/', for the messages.
  static std::string listed(const std::vector<Held>& props);

  PropertyTable() = delete;
};

#endif
