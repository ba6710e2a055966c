// The named functions' common forms: 'read', 'write' and 'command' take a function's arguments as
// the user gave them, and the engine decides here, once, which tag takes them: the read of one
// attribute (200), of several (201) or of several devices (202); the write of one attribute (203), of
// several (204) or to several devices (216); the command of one device (205) or of several (217).
// Several devices are a list of names or a name with '*' (a pattern); 'each' and a list give each
// device its own value, and one device takes a list of one as its value. A form none of them takes (a
// MATLAB string anywhere, which only M converts; a refusal, which the function words) raises
// velmora:other_form before anything is done or reset, and the function goes on to its own path,
// which asks again with what it converted.
#ifndef VELMORA_ENGINE_COMMONFORMS_H
#define VELMORA_ENGINE_COMMONFORMS_H

#include <vector>

#include "platform/mex_owner.h"

class CommonForms {
 public:
  static constexpr int kRead = 250;
  static constexpr int kWrite = 253;
  static constexpr int kCommand = 255;

  // The call a form stands for: its tag and its inputs, which are the given ones but for a list
  // given as a column (or a pattern as a text), made a 1-by-n cell here and kept until the call
  // ends. Not `taken` for another form.
  struct Call {
    bool taken = false;
    int tag = 0;
    int nrhs = 0;
    const mxArray** inputs = nullptr;
    const mxArray* own[5] = {};  // the inputs of a common form (five at most), when one is made
    std::vector<ArrayPtr> made;
  };

  // The call of `tag` (any tag but the three stands for itself).
  static void decide(int tag, int nlhs, int nrhs, const mxArray** prhs, Call& out);

  CommonForms() = delete;
};

#endif
