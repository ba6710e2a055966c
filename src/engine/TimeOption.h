// The time option the engine's reading functions take: how the times of what they give are shown.
#ifndef VELMORA_ENGINE_TIMEOPTION_H
#define VELMORA_ENGINE_TIMEOPTION_H

#include <string>

#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"

// The option at `pos`, when given: 'datenum' (a date number, as without it) or 'posix'.
inline bool read_times(HandlerFrame& frame, int pos, DataAdapter::Times& times) {
  times = DataAdapter::Times::kDateNumber;
  if (pos >= MexArgs::current().nrhs()) return true;
  std::string word;
  if (!frame.read_string(pos, word)) return false;
  if (word == "posix")
    times = DataAdapter::Times::kPosix;
  else if (word != "datenum")
    return frame.refuse("invalid argin specified", "the time option is 'datenum' or 'posix'");
  return true;
}

#endif
