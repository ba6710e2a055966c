// A write of properties that touches only the properties it names.
//
// The Tango database server writes a property (DbPutDeviceProperty, DbPutClassProperty,
// DbPutDeviceAttributeProperty2) by deleting its rows by a pattern of its object and of its name,
// as they are, and inserting the new rows; MariaDB's general query log of the local control system
// shows, for put_property({"probe_a_b": ...}) on sys/tg_test/1:
//
//   DELETE FROM property_device WHERE device LIKE "sys/tg_test/1" AND name LIKE "probe_a_b"
//   INSERT INTO property_device SET device='sys/tg_test/1',name='probe_a_b',count='1',value=...
//
// LIKE takes '_' for any one character and '%' for any run of them, letters as the tables'
// collation (latin1_swedish_ci) compares them: that write also deletes probe_a-b, and probe_a_b of
// sys/tg-test/1; one of probe_a% deletes every probe_a... property; a class '%' reaches every class.
// A name escaped for LIKE (probe\_a\_b) would delete only itself, but the insert then stores the
// backslashes: the name cannot be escaped. So a write whose object or names hold '%' or '_' first
// reads, in one query of the same patterns (DbMySqlSelect), every property its deletes will reach;
// those it does not name are written back after it, in an order in which no write deletes a
// property written before it, and a write that no order can keep whole is refused before anything
// is sent. The reads and deletes of the server are exact (it escapes '%' and '_' in device
// properties' reads and deletes and class properties' deletes; attribute properties it reads and
// deletes by '='), but for class properties' reads (DbGetClassProperty matches names, and
// DbGetClassPropertyList the class, by LIKE as they are sent: escaped() makes them exact, the
// escape reaching LIKE).
//
// Between the query and the writes another client's new property can still be lost: the server has
// no transaction to hold them together.
#ifndef VELMORA_REGISTRY_PROPERTYWRITE_H
#define VELMORA_REGISTRY_PROPERTYWRITE_H

#include <tango.h>

#include <string>
#include <vector>

class PropertyWrite {
 public:
  // The tables of properties, each with the names of its object: a device; a class; a device and
  // its attribute.
  enum class Table { kDevice, kClass, kAttribute };
  // A property as a table holds it: `keys` its object's names and then its own, `values` in order
  // (none: the write deletes it).
  struct Held {
    std::vector<std::string> keys;
    std::vector<std::string> values;
  };

  // The write of `props`, properties of one object, into `table` of `db`, planned: when `survey` or
  // when a key holds '%' or '_', what the deletes would reach is read (one query, and one more for
  // each round of properties reached whose own names hold '%', which reach further again). Throws
  // the library's DevFailed: the database's failure, or "invalid value" when no order keeps every
  // property reached (writing either of two deletes the other). `db` must outlive the plan.
  PropertyWrite(Tango::Database& db, Table table, std::vector<Held> props, bool survey);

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

  // `props` written in their order into the database: ours, or before() to undo.
  void write(const std::vector<Held>& props) const;
  // The others written back, after the write or its undo. Throws DevFailed, with an entry that names
  // what may have lost values.
  void put_back() const;

  // Whether the database's delete by the pattern `pattern` (a key each) reaches the property
  // `keys`: LIKE, the characters (UTF-8) as the tables' latin1_swedish_ci compares them.
  static bool reaches(const std::vector<std::string>& pattern, const std::vector<std::string>& keys);
  // Whether `a` and `b` name the same property, as the database's reads tell them apart: the same
  // characters, letters in any case (same_name, each key).
  static bool same_name(const std::string& a, const std::string& b);
  static bool same(const std::vector<std::string>& a, const std::vector<std::string>& b);
  // `name` for a LIKE that the server sends as it is given: '%' and '_' as themselves.
  static std::string escaped(const std::string& name);
  // "a, b and c": keys joined by '/', for the messages.
  static std::string listed(const std::vector<Held>& props);

 private:
  std::vector<Held> reached(const std::vector<Held>& patterns) const;

  Tango::Database* db_;
  Table table_;
  bool surveyed_ = false;
  std::vector<Held> props_;
  std::vector<size_t> order_;
  std::vector<Held> before_;
  std::vector<Held> others_;
};

#endif
