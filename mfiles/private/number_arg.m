function x = number_arg(x, what, least, unit)
  % X, a number the engine takes as a double: a real 1-by-1 number of a numeric class, LEAST or more
  % and whole (and within 32 bits, as the engine takes it) — a count, a depth, a period, a time-out,
  % a queue's size, a subscription — unless UNIT is 's': a time in seconds, any fraction, Inf for no
  % limit. UNIT follows the least number in the message ('1 ms or more'). Refused rather than read
  % some other way: text is not its character codes ('5' is 53), a logical is not a count, a complex
  % number is not its real part, and 1.5 is not 1 (the engine would truncate it). WHAT names the
  % input in the message.
  if nargin < 4, unit = ''; end
  fraction = strcmp(unit, 's');
  if isnumeric(x) && isscalar(x) && isreal(x) && ~issparse(x)
    x = double(x);
    if x >= least && (fraction || (x == fix(x) && x <= 2147483647)), return; end
  end
  kind = 'a whole number';
  if fraction, kind = 'a number of seconds'; end
  if ~isnumeric(x) || ~isscalar(x) || ~isreal(x) || issparse(x)
    refuse('invalid_argument', '%s must be %s, not %s', what, kind, what_is(x));
  elseif isnan(x) || isinf(x) || (x >= least && x ~= fix(x))
    refuse('invalid_argument', '%s must be %s, not %s', what, kind, num2str(x));
  elseif x > 2147483647
    refuse('invalid_argument', '%s must be 2147483647 or less (32 bits), not %s', what, num2str(x));
  end
  if ~isempty(unit), unit = [' ' unit]; end
  refuse('invalid_argument', '%s must be %d%s or more, not %s', what, least, unit, num2str(x));
end
