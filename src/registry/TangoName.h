// What a name sent where the Tango database reads it may hold. The Tango database server puts the
// names it is given (of devices, aliases, classes, servers, attributes, properties, and patterns of
// them) into its SQL as they come, between quotes and unescaped: a quote or a backslash there ends
// the text early or escapes its closing quote, and what follows is read as SQL. Measured on the local
// control system (DataBaseds 9.3.4 on MariaDB), PyTango's calls alike: opening device `a';` ends the
// server ("terminate called after throwing an instance of 'Tango::DevFailed'"); a class, device or
// property name holding `";` in a property call ends it too, or leaves it running with every later
// query failing ("Commands out of sync"); a backslash fails the query (DB_SQLError); and device
// `x' OR '1'='1` opens sys/database/2.
//
// So a name holding a quote (' or "), a backslash, a semicolon or a control character (below 0x20,
// and 0x7F), none of which a Tango name has, is refused before it is sent, in both MEX files; every
// other character passes as before: a full name's ':', '/', '#' and '=', a pattern's '*', and the
// characters the database matches as themselves ('%', '_', '?').
#ifndef VELMORA_REGISTRY_TANGONAME_H
#define VELMORA_REGISTRY_TANGONAME_H

#include <string>

#include "call/Refusal.h"

class TangoName {
 public:
  // Why `name` cannot be sent, `what` naming it ("device name", "pattern", "class name"...): "the
  // device name x' OR '1'='1 holds a quote (character 2), which a Tango name cannot hold"; "" when
  // it holds none of those characters. Characters are counted as the name's UTF-8 (one a byte where
  // it is not UTF-8, as a MATLAB text crosses the tag protocol).
  static std::string refusal(const std::string& name, const char* what);

  // The same as an entry under `origin`, with the reason the tag protocol gives an argument it
  // refuses ("invalid argument specified", which the engine raises as velmora:invalid_argument);
  // empty when the name can be sent.
  static Refusal check(const std::string& name, const char* what, const std::string& origin);

  // For the steps that report through the library's exceptions: throws its DevFailed of that entry.
  static void require(const std::string& name, const char* what, const char* origin);

  TangoName() = delete;
};

#endif
