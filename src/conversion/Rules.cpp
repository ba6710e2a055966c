/*
 * Stores the selection `Rules::apply` branches on.
 */
#include "conversion/Rules.h"

// Constant-initialized, so even other files' static initializers can read it.
conversion::Rules::Set conversion::Rules::set_ = conversion::Rules::Set::kProtocol;
