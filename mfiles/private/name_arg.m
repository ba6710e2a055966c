function x = name_arg(x, what)
  % X, the name of a device, an attribute, a command or a property, as the engine takes it: a char
  % row (a MATLAB string becomes one). Anything else is refused, a char matrix too: the engine would
  % read its characters column after column as one name. WHAT names the input in the message.
  if ~ischar(x), x = plain(x); end
  if ~ischar(x) || ~isrow(x)
    refuse('invalid_argument', '%s must be a char row, not %s', what, what_is(x));
  end
end
