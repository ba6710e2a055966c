// A MEX file's command tags: for each, its handler and what its entry needs to know of it besides.
// Each MEX file of the gateway's builds its own table at compile time from the handler lists (the
// tag protocol's in operations/Velmora.h, the engine's in engine/Engine.h, each a list of rows
// X(tag, handler, named, waits)), so that nothing about a tag is written anywhere else: a new tag is
// one row.
#ifndef VELMORA_OPERATIONS_TAGTABLE_H
#define VELMORA_OPERATIONS_TAGTABLE_H

// What the name after the device names (the input at position 2), for the message of a failure
// raised as a MATLAB error: "sys/tg_test/1, attribute no_such: ...".
enum class Named { kNothing, kCommand, kAttribute, kPipe, kProperty };

// Whose time-out the device's database connection waits for in a raising call of the tag (the named
// functions'): the library's own (3 s), or the one set for the engine's database client, so that the
// engine's device-property calls wait as long as its database calls.
enum class Waits { kLibrary, kDatabaseClient };

struct TagRow {
  int (*handler)() = nullptr;  // null: the tag has no operation in this MEX file
  Named named = Named::kNothing;
  Waits waits = Waits::kLibrary;
};

class TagTable {
 public:
  static constexpr int kFirst = -2;
  static constexpr int kLast = 299;

  // A row for `tag`. A tag out of range, entered twice, or one of the three the gateway answers
  // itself (-2, 0 and 1) makes the table invalid, which its entry's static_assert refuses.
  constexpr void enter(int tag, int (*handler)(), Named named, Waits waits) {
    if (tag < kFirst || tag > kLast || tag == -2 || tag == 0 || tag == 1 || rows_[tag - kFirst].handler != nullptr) {
      valid_ = false;
      return;
    }
    rows_[tag - kFirst] = TagRow{handler, named, waits};
  }
  constexpr bool valid() const { return valid_; }

  // The row of `tag`: null for a tag without an operation.
  const TagRow* find(int tag) const {
    if (tag < kFirst || tag > kLast || rows_[tag - kFirst].handler == nullptr) return nullptr;
    return &rows_[tag - kFirst];
  }

 private:
  TagRow rows_[kLast - kFirst + 1] = {};
  bool valid_ = true;
};

#endif
