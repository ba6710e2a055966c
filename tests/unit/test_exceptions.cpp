// Nothing but the gateway's own MATLAB errors may reach the host: an exception the code does not
// expect (here std::bad_alloc thrown by our host at each array creation in turn) ends the call with
// -1 and an "unknown error" entry, leaks nothing and leaves the gateway working.
#include <gmock/gmock.h>

#include "integration.h"

using namespace unit;

namespace {

TEST_F(Integration, ForeignExceptionsNeverReachTheHost) {
  const std::vector<std::vector<const mxArray*>> calls = {
      {T(-2)},
      {T(1)},
      {T(5), S(fix_), S("valid_scalar")},
      {T(5), S(fix_), S("long_image_ro")},
      {T(6), S(fix_), names({"valid_scalar", "long_spectrum_ro"})},
      {T(4), S(tt_), S("DevVarLongStringArray"),
       in(mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({1, 2})},
                               {"svalue", mexhost::cell_row({mexhost::char_row("a")})}}))},
      {T(11), S(tt_)},
      {T(15), S(fix_), names({"valid_scalar"})},
      {T(18), S(fix_)},
      {T(25), S(fix_)},
      {T(27), S(tt_)},
  };
  for (const auto& inputs : calls) {
    SCOPED_TRACE(mexhost::describe(inputs[0]) + " tag " +
                 std::to_string(*static_cast<const int16_t*>(mxGetData(inputs[0]))));
    mexhost::count_creations();
    call(1, inputs);
    const int n = mexhost::creations_since_reset();
    ASSERT_GT(n, 0);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("creation " + std::to_string(k) + " of " + std::to_string(n));
      mexhost::throw_at_creation(k);
      mexhost::CallResult& r = call(1, inputs);
      EXPECT_FALSE(r.raised) << r.error;
      EXPECT_THAT(reasons(), ::testing::Contains("unknown error")) << ::testing::PrintToString(stack());
      EXPECT_EQ(code(), -1);
    }
    mexhost::reset_faults();
    call(1, {T(-2)});  // tag 1 reports what came before it: a call that succeeds first
    call(1, inputs);
    EXPECT_TRUE(stack().empty()) << "the gateway works on: " << ::testing::PrintToString(stack());
  }
}

}  // namespace
