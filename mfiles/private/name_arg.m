function x = name_arg(x, what)
  % X, the name of a device, an attribute, a command or a property, or a word, as the engine takes
  % it: a char row (a MATLAB string becomes one). Anything else is refused, a char matrix too: the
  % engine would read its characters column after column as one name. WHAT names the input in the
  % message, which says what was given.
  given = x;
  if ~ischar(x), x = plain(x); end
  if ischar(x) && isrow(x), return; end
  if ischar(x) && isempty(x)
    refuse('invalid_argument', '%s must not be empty', what);
  elseif ischar(x) || iscell(x)
    refuse('invalid_argument', '%s must be one text, not %s', what, what_is(given));
  end
  refuse('invalid_argument', '%s must be text, not %s', what, what_is(given));
end
