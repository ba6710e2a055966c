function x = number_arg(x, what)
  % X, a whole number (a count, a depth, a period or a time-out in milliseconds), as the double the
  % engine takes: a real 1-by-1 number of any numeric class, or a logical. Text is refused rather
  % than read as its character codes ('5' is 53), a complex number rather than cut to its real part.
  % The engine truncates toward zero and refuses NaN, infinities and what exceeds 32 bits.
  if ~(isnumeric(x) || islogical(x)) || ~isscalar(x) || ~isreal(x) || issparse(x)
    refuse('invalid_argument', '%s must be a real number, not %s', what, what_is(x));
  end
  x = double(x);
end
