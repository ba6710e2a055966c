#include "conversion/EngineRecords.h"

#include "call/Failure.h"
#include "conversion/Records.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

using records::Entry;
using records::Event;
using records::Field;
using records::Item;
using records::Property;

std::string records::error_text(const Tango::DevErrorList& errors) {
  return Failure::identifier(errors).substr(8) + ": " + Failure::message(errors);
}

std::string records::error_text(const Refusal& why) {
  Tango::DevErrorList errors;
  errors.length(static_cast<CORBA::ULong>(why.entries().size()));
  for (CORBA::ULong i = 0; i < errors.length(); ++i) {
    const Refusal::Entry& e = why.entries()[i];
    errors[i].reason = CORBA::string_dup(e.reason.c_str());
    errors[i].desc = CORBA::string_dup(e.desc.c_str());
    errors[i].origin = CORBA::string_dup(e.origin.c_str());
    errors[i].severity = e.severity;
  }
  return error_text(errors);
}

namespace {

using records::real;
using records::shared_text;
using records::value_or_none;

// ---- items ----------------------------------------------------------------------------------------

bool item_time(StructBuilder& s, size_t i, int field, Item& item, const Item*) {
  return item.timed ? s.set_real(i, field, item.time)
                    : s.set(i, field, Arrays::numeric(0, 0, mxDOUBLE_CLASS), "mxCreateDoubleMatrix");
}

const Field<Item> lk_item[] = {{"device", shared_text<&Item::device>},
                               {"name", shared_text<&Item::name>},
                               {"value", value_or_none<&Item::value>},
                               {"quality", shared_text<&Item::quality>},
                               {"time", item_time},
                               {"error", shared_text<&Item::error>}};

// ---- history entries ------------------------------------------------------------------------------

const Field<Entry> lk_attribute_entry[] = {{"time", real<&Entry::time>},
                                           {"value", value_or_none<&Entry::value>},
                                           {"quality", shared_text<&Entry::quality>},
                                           {"error", shared_text<&Entry::error>}};
const Field<Entry> lk_command_entry[] = {
    {"time", real<&Entry::time>}, {"value", value_or_none<&Entry::value>}, {"error", shared_text<&Entry::error>}};

// ---- events -----------------------------------------------------------------------------------------

// An absent configuration, mostly the previous event's too, is that event's empty value.
bool event_config(StructBuilder& s, size_t i, int field, Event& e, const Event* before) {
  if (before != nullptr && !e.configured && !before->configured) return s.set_same(i, field, i - 1);
  return s.set(i, field, e.config ? e.config.release() : Arrays::numeric(0, 0, mxDOUBLE_CLASS), "mxCreateStructArray");
}

const Field<Event> lk_event[] = {{"device", shared_text<&Event::device>},   {"name", shared_text<&Event::name>},
                                 {"kind", shared_text<&Event::kind>},       {"value", value_or_none<&Event::value>},
                                 {"quality", shared_text<&Event::quality>}, {"time", real<&Event::time>},
                                 {"error", shared_text<&Event::error>},     {"config", event_config}};

// ---- properties -------------------------------------------------------------------------------------

bool property_values(StructBuilder& s, size_t i, int field, Property& p, const Property*) {
  Made values = ToMatlab::from(p.values);
  return s.set(i, field, values.array.release(), values.creation);
}

const Field<Property> lk_property[] = {{"name", records::text<&Property::name>}, {"value", property_values}};

}  // namespace

Made EngineRecords::from(std::vector<Item>& items, size_t m, size_t n) {
  return records::records(items, m, n, lk_item);
}

Made EngineRecords::from(std::vector<Entry>& entries, Entry::Of of) {
  return of == Entry::Of::kAttribute ? records::records(entries, 1, entries.size(), lk_attribute_entry)
                                     : records::records(entries, 1, entries.size(), lk_command_entry);
}

Made EngineRecords::from(std::vector<Event>& events) { return records::records(events, 1, events.size(), lk_event); }

Made EngineRecords::from(std::vector<Property>& properties) {
  return records::records(properties, 1, properties.size(), lk_property);
}
