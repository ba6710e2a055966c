#include "registry/PropertyTable.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

#include "platform/Texts.h"

namespace {

using Held = PropertyTable::Held;
using Kind = PropertyTable::Kind;

// Rounds of the survey: ours, then those reached whose names hold '%', which reach further again.
// More than a few means names made to chain; the write is refused rather than followed further.
constexpr int kRounds = 8;

struct Columns {
  const char* table;
  std::vector<const char*> object;  // the object's columns, in the order of the keys
};

const Columns& columns_of(Kind t) {
  static const Columns device{"property_device", {"device"}};
  static const Columns cls{"property_class", {"class"}};
  static const Columns attribute{"property_attribute_device", {"device", "attribute"}};
  return t == Kind::kDevice ? device : t == Kind::kClass ? cls : attribute;
}

// ---- characters as the tables compare them --------------------------------------------------------

// The characters of a UTF-8 text (a byte that does not start one taken as its own character, as the
// texts past ASCII the tag protocol passes may be).
std::vector<uint32_t> characters(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0, length = 1; i < text.size(); i += length) {
    uint32_t c = 0;
    if (!Texts::utf8_at(text.data(), text.size(), i, c, length)) {
      c = static_cast<unsigned char>(text[i]);
      length = 1;
    }
    out.push_back(c);
  }
  return out;
}

// What latin1_swedish_ci compares a character by, measured on the local control system's MariaDB
// (WEIGHT_STRING of each latin1 byte): letters in any case, latin1's accented ones as their base
// letter but for the Swedish ones, Å as '[', Ä and Æ as '\' and Ö as ']' (the 7-bit Swedish of
// those brackets); Ø, Þ and ß, ÿ and every other character (Windows-1252's of bytes 0x80 to 0x9F
// among them) as themselves.
uint32_t weight(uint32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  if (c < 0xC0 || c > 0xFF) return c;
  static const unsigned char lk_weights[64] = {
      // C0-CF: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
      0x41, 0x41, 0x41, 0x41, 0x5C, 0x5B, 0x5C, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
      // D0-DF: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
      0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x5D, 0xD7, 0xD8, 0x55, 0x55, 0x55, 0x59, 0x59, 0xDE, 0xDF,
      // E0-EF
      0x41, 0x41, 0x41, 0x41, 0x5C, 0x5B, 0x5C, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
      // F0-FF: ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
      0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x5D, 0xF7, 0xD8, 0x55, 0x55, 0x55, 0x59, 0x59, 0xDE, 0xFF};
  return lk_weights[c - 0xC0];
}

using Characters = std::vector<uint32_t>;

// LIKE: '%' any run of characters, '_' any one, '\' makes the next one itself. On a mismatch the
// last '%' takes one more character and the rest is matched again from there: no recursion.
bool matches(const Characters& p, const Characters& t) {
  size_t i = 0;
  size_t j = 0;
  size_t star = p.size();
  size_t resume = 0;
  while (j < t.size()) {
    if (i < p.size() && p[i] == '%') {
      star = i++;
      resume = j;
      continue;
    }
    if (i < p.size()) {
      const bool escaped = p[i] == '\\' && i + 1 < p.size();
      const uint32_t c = p[escaped ? i + 1 : i];
      if ((!escaped && c == '_') || weight(c) == weight(t[j])) {
        i += escaped ? 2 : 1;
        ++j;
        continue;
      }
    }
    if (star == p.size()) return false;
    i = star + 1;
    j = ++resume;
  }
  while (i < p.size() && p[i] == '%') ++i;
  return i == p.size();
}

// Each key's characters, decoded once for the many comparisons of an order.
std::vector<Characters> decoded(const std::vector<std::string>& keys) {
  std::vector<Characters> out;
  out.reserve(keys.size());
  for (const std::string& k : keys) out.push_back(characters(k));
  return out;
}

bool reaches_keys(const std::vector<Characters>& pattern, const std::vector<Characters>& keys) {
  return pattern.size() == keys.size() && std::equal(pattern.begin(), pattern.end(), keys.begin(), matches);
}

bool holds_pattern(const std::vector<std::string>& keys, const char* which) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return k.find_first_of(which) != std::string::npos; });
}

// The object's keys (all but the property's name).
bool same_object(const Held& a, const Held& b) {
  return std::equal(a.keys.begin(), a.keys.end() - 1, b.keys.begin(), b.keys.end() - 1);
}

// A property's keys as one text, for the tables that find them: as they are, or (`folded`) with
// letters in one case, as the reads tell names apart.
std::string joined(const std::vector<std::string>& keys, bool folded) {
  std::string out;
  for (const std::string& k : keys) {
    for (char c : k) out += folded ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    out += '\0';  // no name holds it
  }
  return out;
}

[[noreturn]] void refuse(const std::string& desc) {
  Tango::Except::throw_exception("invalid value", desc, "PropertyTable::Write");
}

// ---- the query ---------------------------------------------------------------------------------------

// A pattern as a literal of the query: as the server puts the names in its own (between double
// quotes), with a backslash or a double quote made itself so that a name cannot end it early. The
// database server refuses a query that holds a ';' (one statement only): '_' stands for it, which
// matches a few more rows, those it does not stand for taken out by the caller.
std::string condition(const char* column, const std::string& pattern) {
  std::string out = std::string(column) + " LIKE \"";
  for (char c : pattern) {
    if (c == '\\' || c == '"') out += '\\';
    out += c == ';' ? '_' : c;
  }
  return out + '"';
}

// The rows of the table of `kind` that `where` selects, grouped by property: one query.
std::vector<Held> select(Tango::Database& db, Kind kind, const std::string& where);

// The rows of every property the deletes by `patterns` reach, as the server's own deletes select
// them.
std::vector<Held> reached(Tango::Database& db, Kind kind, const std::vector<Held>& patterns) {
  // The names of one object together: (device LIKE "d" AND (name LIKE "a" OR name LIKE "b")) OR ...
  const Columns& c = columns_of(kind);
  std::string where;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const bool opens = i == 0 || !same_object(patterns[i], patterns[i - 1]);
    const bool closes = i + 1 == patterns.size() || !same_object(patterns[i], patterns[i + 1]);
    if (opens) {
      where += i == 0 ? "(" : ") OR (";
      for (size_t k = 0; k < c.object.size(); ++k) where += condition(c.object[k], patterns[i].keys[k]) + " AND ";
      where += "(";
    } else {
      where += " OR ";
    }
    where += condition("name", patterns[i].keys.back());
    if (closes) where += ")";
  }
  where += ")";
  std::vector<Held> rows = select(db, kind, where);
  if (std::none_of(patterns.begin(), patterns.end(), [](const Held& p) { return holds_pattern(p.keys, ";"); }))
    return rows;
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const Held& h) {
                              return std::none_of(patterns.begin(), patterns.end(), [&](const Held& p) {
                                return PropertyTable::reaches(p.keys, h.keys);
                              });
                            }),
             rows.end());
  return rows;
}

// The answer of DbMySqlSelect: a flag per field whether it is not NULL, then the rows' and columns'
// counts; the fields row after row.
std::vector<Held> rows_of(const Tango::DevVarLongStringArray& answer, size_t n_keys) {
  const CORBA::ULong n_longs = answer.lvalue.length();
  const size_t rows = n_longs >= 2 ? static_cast<size_t>(answer.lvalue[n_longs - 2]) : 0;
  const size_t cols = n_longs >= 2 ? static_cast<size_t>(answer.lvalue[n_longs - 1]) : 0;
  if (rows == 0) return {};
  if (cols != n_keys + 1 || answer.svalue.length() != rows * cols)
    Tango::Except::throw_exception("DB_SQLError", "the database answered the properties' query in another shape",
                                   "PropertyTable");
  std::vector<Held> out;
  std::unordered_map<std::string, size_t> where;  // a property's place in `out`, by its keys as held
  for (size_t r = 0; r < rows; ++r) {
    std::vector<std::string> keys;
    for (size_t k = 0; k < n_keys; ++k) keys.emplace_back(answer.svalue[static_cast<CORBA::ULong>(r * cols + k)].in());
    std::string value(answer.svalue[static_cast<CORBA::ULong>(r * cols + n_keys)].in());
    // One property's rows by the same keys (the ordering compares them as the collation does, so a
    // property's rows may come apart).
    const auto placed = where.emplace(joined(keys, false), out.size());
    if (placed.second) out.push_back({std::move(keys), {}});
    out[placed.first->second].values.push_back(std::move(value));
  }
  return out;
}

std::vector<Held> select(Tango::Database& db, Kind kind, const std::string& where) {
  const Columns& c = columns_of(kind);
  std::string keys;
  for (const char* col : c.object) keys += std::string(col) + ",";
  keys += "name";
  Tango::DeviceData in;
  std::string text = "SELECT " + keys + ",value FROM " + c.table + " WHERE " + where + " ORDER BY " + keys + ",count";
  in << text;
  Tango::DeviceData out = db.command_inout("DbMySqlSelect", in);
  const Tango::DevVarLongStringArray* answer = nullptr;
  if (!(out >> answer) || answer == nullptr)
    Tango::Except::throw_exception("DB_SQLError", "the database gave no answer to the properties' query",
                                   "PropertyTable");
  return rows_of(*answer, c.object.size() + 1);
}

// ---- the order of the writes -------------------------------------------------------------------------

// The writes among `keys` that the write of `keys[j]` would delete, each key's characters: where
// its pattern holds no wildcard, those weighed the same (`plain`, by the weights of every key);
// where '_' is its only one, those weighed the same but where it has a '_' (`blanked`, one table for
// each place of the '_' and length of the keys); where it holds '%' or an escape, every one. One
// look each in the common case, rather than a comparison with every other write.
class Reach {
 public:
  explicit Reach(const std::vector<std::vector<Characters>>& keys) : keys_(keys) {
    for (size_t i = 0; i < keys.size(); ++i) plain_[weighed(keys[i], nullptr)].push_back(i);
  }

  std::vector<size_t> of(size_t j) {
    const std::vector<Characters>& p = keys_[j];
    bool blanks = false;
    for (const Characters& k : p)
      for (uint32_t c : k) {
        if (c == '%' || c == '\\') return verified(j, all());
        blanks = blanks || c == '_';
      }
    if (!blanks) return verified(j, plain_[weighed(p, nullptr)]);
    const std::u32string mask = shape(p);
    auto table = blanked_.find(mask);
    if (table == blanked_.end()) {
      table = blanked_.emplace(mask, std::unordered_map<std::u32string, std::vector<size_t>>()).first;
      for (size_t i = 0; i < keys_.size(); ++i)
        if (shape_fits(keys_[i], p)) table->second[weighed(keys_[i], &p)].push_back(i);
    }
    return verified(j, table->second[weighed(p, &p)]);
  }

 private:
  // Past every character's weight: a key's end, and the place of a pattern's '_'.
  static constexpr char32_t kEnd = 0xFFFFFFFFu;
  static constexpr char32_t kBlank = 0xFFFFFFFEu;

  // The weights of `keys`, a separator after each; where `pattern` has a '_', a blank.
  static std::u32string weighed(const std::vector<Characters>& keys, const std::vector<Characters>* pattern) {
    std::u32string out;
    for (size_t k = 0; k < keys.size(); ++k) {
      for (size_t i = 0; i < keys[k].size(); ++i)
        out += pattern != nullptr && (*pattern)[k][i] == '_' ? kBlank : static_cast<char32_t>(weight(keys[k][i]));
      out += kEnd;
    }
    return out;
  }
  // Where a pattern of '_' has them, and the lengths of its keys.
  static std::u32string shape(const std::vector<Characters>& p) {
    std::u32string out;
    for (const Characters& k : p) {
      for (uint32_t c : k) out += c == '_' ? U'_' : U'.';
      out += U'/';
    }
    return out;
  }
  static bool shape_fits(const std::vector<Characters>& keys, const std::vector<Characters>& p) {
    if (keys.size() != p.size()) return false;
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k].size() != p[k].size()) return false;
    return true;
  }
  std::vector<size_t> all() const {
    std::vector<size_t> out(keys_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = i;
    return out;
  }
  std::vector<size_t> verified(size_t j, const std::vector<size_t>& candidates) const {
    std::vector<size_t> out;
    for (size_t i : candidates)
      if (i != j && reaches_keys(keys_[j], keys_[i])) out.push_back(i);
    return out;
  }

  const std::vector<std::vector<Characters>>& keys_;
  std::unordered_map<std::u32string, std::vector<size_t>> plain_;
  std::unordered_map<std::u32string, std::unordered_map<std::u32string, std::vector<size_t>>> blanked_;
};

// `props` ordered so that no write deletes a property written before it (a write reaching another
// goes first), keeping the order given where nothing asks otherwise; `order` gets where each stood.
// Refused when the writes reach each other round.
void order_writes(std::vector<Held>& props, std::vector<size_t>& order) {
  const size_t n = props.size();
  std::vector<std::vector<Characters>> keys;
  keys.reserve(n);
  for (const Held& p : props) keys.push_back(decoded(p.keys));
  Reach reach(keys);
  std::vector<std::vector<size_t>> after(n);  // after[j]: the writes that must come after j
  std::vector<size_t> before(n, 0);           // how many must come before each
  for (size_t j = 0; j < n; ++j)
    for (size_t i : reach.of(j))
      if (!PropertyTable::same(props[i].keys, props[j].keys)) {
        after[j].push_back(i);
        ++before[i];
      }
  // The first in the order given of those that nothing must precede, each time.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> ready;
  for (size_t i = 0; i < n; ++i)
    if (before[i] == 0) ready.push(i);
  order.clear();
  while (!ready.empty()) {
    const size_t next = ready.top();
    ready.pop();
    order.push_back(next);
    for (size_t i : after[next])
      if (--before[i] == 0) ready.push(i);
  }
  if (order.size() < n) {
    std::vector<Held> stuck;
    for (size_t i = 0; i < n; ++i)
      if (before[i] != 0) stuck.push_back(props[i]);
    refuse("the database cannot keep " + PropertyTable::listed(stuck) +
           " together: writing any of them deletes another");
  }
  std::vector<Held> sorted;
  sorted.reserve(n);
  for (size_t i : order) sorted.push_back(std::move(props[i]));
  props = std::move(sorted);
}

}  // namespace

// ---- matching --------------------------------------------------------------------------------------------

bool PropertyTable::reaches(const std::vector<std::string>& pattern, const std::vector<std::string>& keys) {
  return reaches_keys(decoded(pattern), decoded(keys));
}

bool PropertyTable::same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool PropertyTable::same(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_name);
}

std::string PropertyTable::escaped(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

std::string PropertyTable::listed(const std::vector<Held>& props) {
  std::string out;
  for (size_t i = 0; i < props.size(); ++i) {
    std::string keys;
    for (const std::string& k : props[i].keys) keys += (keys.empty() ? "" : "/") + k;
    out += (i == 0 ? "" : i + 1 == props.size() ? " and " : ", ") + keys;
  }
  return out;
}

// ---- the plan ----------------------------------------------------------------------------------------------

std::vector<Held> PropertyTable::properties(Tango::Database& db, Kind kind, const std::vector<std::string>& object) {
  // Each name of the object escaped: only itself, in any letter case; then as the reads tell names
  // apart.
  const Columns& c = columns_of(kind);
  std::string where;
  for (size_t k = 0; k < c.object.size(); ++k)
    where += (k == 0 ? "" : " AND ") + condition(c.object[k], escaped(object[k]));
  std::vector<Held> out;
  for (Held& h : select(db, kind, where))
    if (std::equal(object.begin(), object.end(), h.keys.begin(), h.keys.end() - 1, same_name))
      out.push_back(std::move(h));
  return out;
}

PropertyTable::Write::Write(Tango::Database& db, Kind kind, std::vector<Held> props, bool survey)
    : db_(&db), kind_(kind), props_(std::move(props)) {
  surveyed_ = survey ||
              std::any_of(props_.begin(), props_.end(), [](const Held& p) { return holds_pattern(p.keys, "%_"); });
  if (!surveyed_) {
    // Nothing reached but the properties named: written as given.
    for (size_t i = 0; i < props_.size(); ++i) order_.push_back(i);
    return;
  }
  order_writes(props_, order_);

  before_.reserve(props_.size());
  for (const Held& p : props_) before_.push_back({p.keys, {}});
  std::vector<bool> found(props_.size(), false);
  std::unordered_map<std::string, size_t> mine;  // ours, by their keys as the reads tell them apart
  for (size_t i = 0; i < props_.size(); ++i) mine.emplace(joined(props_[i].keys, true), i);
  std::unordered_map<std::string, size_t> known;  // the others, by their keys as held
  std::vector<Held> round = props_;
  for (int r = 0; !round.empty(); ++r) {
    if (r == kRounds)
      refuse("the properties that writing " + listed(props_) + " deletes reach others, round after round, " +
             std::to_string(kRounds) + " times: the write is not made");
    std::vector<Held> next;
    for (Held& h : reached(*db_, kind_, round)) {
      const auto m = mine.find(joined(h.keys, true));
      if (m != mine.end()) {
        if (!found[m->second]) before_[m->second] = h;  // under the name the database holds it by
        found[m->second] = true;
        continue;
      }
      if (!known.emplace(joined(h.keys, false), others_.size()).second) continue;
      // A '%' the write matched by '_' or a letter reaches past what the write reached: its own
      // write-back is surveyed in the next round.
      if (holds_pattern(h.keys, "%")) next.push_back(h);
      others_.push_back(std::move(h));
    }
    round = std::move(next);
  }
  std::vector<size_t> unused;
  order_writes(others_, unused);
  for (const Held& o : others_)
    for (const Held& p : props_)
      if (reaches(o.keys, p.keys))
        refuse("writing " + listed({p}) + " deletes " + listed({o}) +
               ", which the database cannot hold beside it: " + "writing it back would delete " + listed({p}));
}

void PropertyTable::Write::write(const std::vector<Held>& props) const {
  for (size_t i = 0; i < props.size();) {
    size_t end = i + 1;
    while (end < props.size() && same_object(props[end], props[i])) ++end;
    const std::vector<std::string>& keys = props[i].keys;
    Tango::DbData data;
    if (kind_ == Kind::kAttribute) {
      Tango::DbDatum head(keys[1]);
      head << static_cast<Tango::DevLong>(end - i);
      data.push_back(head);
    }
    for (size_t k = i; k < end; ++k) {
      Tango::DbDatum d(props[k].keys.back());
      std::vector<std::string> values(props[k].values);
      d << values;
      data.push_back(d);
    }
    if (kind_ == Kind::kClass)
      db_->put_class_property(keys[0], data);
    else if (kind_ == Kind::kDevice)
      db_->put_device_property(keys[0], data);
    else
      db_->put_device_attribute_property(keys[0], data);
    i = end;
  }
}

void PropertyTable::Write::put_back() const {
  try {
    write(others_);
  } catch (Tango::DevFailed& e) {
    Tango::Except::re_throw_exception(e, "properties not put back",
                                      "the database deleted " + listed(others_) +
                                          " with the write; writing them back failed: they may have lost values",
                                      "PropertyTable::Write::put_back");
  }
}
