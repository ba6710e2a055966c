// The engine against the fixture server without database, on our host: a device closed under its
// subscriptions while events pour in ends them first; what a full queue dropped is told once; a
// wait of a fraction of a second waits for it; an event's configuration is its own; an enumeration
// whose server now has more labels reads by the new ones.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "integration.h"
#include "registry/DevRepository.h"

using namespace unit;

namespace {

class EngineFixture : public Integration {
 protected:
  mxArray* D(double v) { return in(mexhost::double_scalar(v)); }

  // A subscription of the engine's to `pushed`, by its number.
  double subscribe(const char* kind, double queue) {
    mexhost::CallResult& r = call(1, {T(211), S(fix_), S("pushed"), S(kind), D(queue)});
    EXPECT_FALSE(r.raised) << r.error;
    return r.raised ? -1 : *mxGetPr(out());
  }
  // The events taken (tag 212), and how many were lost.
  const mxArray* take(double id, double& lost) {
    mexhost::CallResult& r = call(2, {T(212), D(id)});
    EXPECT_FALSE(r.raised) << r.error;
    lost = r.raised ? -1 : *mxGetPr(r.outputs[1]);
    return r.outputs[0];
  }
  // What the library's thread hands a subscription when its server goes away.
  static Tango::DevErrorList gone() {
    Tango::DevErrorList errors(1);
    errors.length(1);
    errors[0].reason = CORBA::string_dup("API_EventTimeout");
    errors[0].desc = CORBA::string_dup("Event channel is not responding anymore");
    errors[0].origin = CORBA::string_dup("EventConsumer::KeepAliveThread()");
    errors[0].severity = Tango::ERR;
    return errors;
  }
  static Subscription& subscription(double id) {
    Subscription* s = DevRepository::instance()->subscription(static_cast<int>(id));
    if (s == nullptr) throw std::runtime_error("no subscription " + std::to_string(id));
    return *s;
  }
};

// Each close ends the device's subscription before its proxy and queue go, while the library's
// thread is delivering events to it: a queue that went first would be written after its end.
TEST_F(EngineFixture, ClosingADeviceUnderItsSubscriptionsWhileEventsArrive) {
  std::atomic<bool> stop{false};
  std::thread pusher([&] {
    std::string name = fix_;
    Tango::DeviceProxy peer(name);
    Tango::DeviceData n;
    n << Tango::DevLong(200);
    while (!stop) peer.command_inout("PushCount", n);
  });
  int subscribed = 0;
  for (int k = 0; k < 150; ++k) {
    if (subscribe("change", 100) > 0) ++subscribed;
    call(0, {T(3), S(fix_)});
  }
  stop = true;
  pusher.join();
  EXPECT_EQ(subscribed, 150);
  call(1, {T(215)});
  EXPECT_EQ(mxGetNumberOfElements(out()), 0u) << "every subscription ended with its device";
}

// The events kept and those dropped: a queue of 3 handed 5 keeps the last 3 and tells of 2 lost,
// once; the next take tells of none.
TEST_F(EngineFixture, WhatAFullQueueDroppedIsToldOnce) {
  const double id = subscribe("data_ready", 3);  // gives no event of its own
  ASSERT_GT(id, 0);
  Subscription& s = subscription(id);
  std::string name = "pushed";
  std::string kind = "data_ready";
  for (int k = 0; k < 5; ++k) {
    Tango::DevErrorList errors = gone();
    Tango::EventData e(nullptr, name, kind, nullptr, errors);
    s.push_event(&e);
  }
  double lost = 0;
  EXPECT_EQ(mxGetNumberOfElements(take(id, lost)), 3u);
  EXPECT_EQ(lost, 2);
  EXPECT_EQ(mxGetNumberOfElements(take(id, lost)), 0u);
  EXPECT_EQ(lost, 0) << "the loss was told already";
  call(0, {T(214), D(id)});
}

// A wait is for the time given, a fraction of a second too, when nothing arrives.
TEST_F(EngineFixture, AWaitOfAFractionOfASecondWaitsForIt) {
  const double id = subscribe("data_ready", 10);
  ASSERT_GT(id, 0);
  const auto start = std::chrono::steady_clock::now();
  mexhost::CallResult& r = call(2, {T(213), D(id), D(0.9)});
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.raised) << r.error;
  EXPECT_EQ(mxGetNumberOfElements(out()), 0u);
  EXPECT_GE(waited.count(), 0.9);
  call(0, {T(214), D(id)});
}

// A configuration event carries its configuration; an error event after it carries none, and a
// configuration event after that its own again.
TEST_F(EngineFixture, AnEventsConfigurationIsItsOwn) {
  const double id = subscribe("config", 10);
  ASSERT_GT(id, 0);
  mexhost::CallResult& first = call(1, {T(213), D(id), D(5)});  // the configuration read as it subscribes
  ASSERT_FALSE(first.raised) << first.error;
  ASSERT_EQ(mxGetNumberOfElements(out()), 1u);
  Subscription& s = subscription(id);
  std::string name = "pushed";
  std::string kind = "attr_conf";
  Tango::DevErrorList errors = gone();
  Tango::DevErrorList none;
  auto* config = new Tango::AttributeInfoEx;
  // Every enumeration the configuration's struct shows set: left as the allocation found them they
  // are no value of their type.
  config->writable = Tango::READ;
  config->data_format = Tango::SCALAR;
  config->disp_level = Tango::OPERATOR;
  config->data_type = Tango::DEV_DOUBLE;
  config->name = "pushed";
  config->unit = "mm";
  Tango::AttrConfEventData conf(nullptr, name, kind, config, none);
  Tango::AttrConfEventData failed(nullptr, name, kind, nullptr, errors);
  for (Tango::AttrConfEventData* e : {&conf, &failed, &failed, &conf}) s.push_event(e);

  double lost = 0;
  const mxArray* events = take(id, lost);
  ASSERT_EQ(mxGetNumberOfElements(events), 4u);
  const auto unit = [&](size_t i) {
    const mxArray* c = mxGetField(events, i, "config");
    return mxIsStruct(c) ? mexhost::to_string(mxGetField(c, 0, "unit")) : std::string("none");
  };
  const auto error = [&](size_t i) { return mexhost::to_string(mxGetField(events, i, "error")); };
  EXPECT_EQ(unit(0), "mm");
  EXPECT_EQ(error(0), "");
  for (size_t i : {1, 2}) {
    EXPECT_EQ(unit(i), "none") << "event " << i;
    EXPECT_EQ(mxGetNumberOfElements(mxGetField(events, i, "config")), 0u);
    EXPECT_EQ(error(i), "API_EventTimeout: Event channel is not responding anymore");
  }
  EXPECT_EQ(unit(3), "mm");
  call(0, {T(214), D(id)});
}

// The labels are kept as the device opens; a reading past them (the server gives more labels now)
// reads them again rather than past the list.
TEST_F(EngineFixture, AnEnumerationWithMoreLabelsThanKeptReadsTheNewOnes) {
  const auto relabel = [&](std::vector<std::string> labels) {
    mexhost::CallResult& r = call(0, {T(205), S(fix_), S("Relabel"), names(labels)});
    ASSERT_FALSE(r.raised) << r.error;
  };
  const auto read = [&] {
    mexhost::CallResult& r = call(1, {T(200), S(fix_), S("relabelled")});
    return r.raised ? r.error : mexhost::to_string(out());
  };
  relabel({"A", "B"});
  call(0, {T(3), S(fix_)});  // opened again below: the labels kept are these two
  EXPECT_EQ(read(), "B");
  relabel({"A", "B", "C", "D"});
  EXPECT_EQ(read(), "D");
  call(1, {T(201), S(fix_), names({"relabelled"})});
  EXPECT_EQ(mexhost::to_string(mxGetField(out(), 0, "value")), "D");
  relabel({"A", "B"});
  EXPECT_EQ(read(), "B");
}

}  // namespace
