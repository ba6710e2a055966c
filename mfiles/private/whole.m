function x = whole(x, what)
  % X, a count or a number of milliseconds, as the double the gateway takes. A number of any numeric
  % class (or a logical) is taken; text is refused rather than read as its character codes ('5' is
  % 53), and so is anything else. The gateway judges the value itself (NaN, out of range).
  if ~(isnumeric(x) || islogical(x))
    refuse('invalid_argument', '%s: a number is expected, not a %s', what, class(x));
  end
  x = double(x);
end
