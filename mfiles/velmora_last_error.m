function s = velmora_last_error()
  %VELMORA_LAST_ERROR  Error stack of the last failure of a velmora_ function.
  %   S = VELMORA_LAST_ERROR() gives the whole error stack of the last error a velmora_ function
  %   raised, as tag 1 of the MEX file gives it: a 1-by-n struct with the fields reason, desc, origin,
  %   severity and severity_str, from the deepest cause to the outermost operation (1-by-0 before any
  %   failure). When a function refused a call itself, before asking the device (velmora:invalid_value,
  %   velmora:invalid_argument...), the stack is that one refusal: reason invalid_value, its message,
  %   origin the function's name.
  %
  %   Example:
  %     try
  %       velmora_read('sys/tg_test/1', 'no_such_attribute');
  %     catch err
  %       disp(err.identifier)                  % velmora:API_AttrNotFound
  %       s = velmora_last_error(); disp({s.reason})
  %     end
  %
  %   See also VELMORA_READ, VELMORA.
  s = last_stack();
end
