function v = typed(v, shape, what)
  % V converted to the MATLAB value that the gateway's shape text SHAPE names ("1-by-1 int32",
  % "1-by-n double", "struct[lvalue: 1-by-n int32, ...]"): a double, or a logical, becomes that
  % numeric class when it holds it exactly (single: rounded to single precision); anything else is
  % left for the gateway to judge. A value the class cannot hold (not a whole number, NaN, out of
  % range, complex) is refused with the identified error velmora:invalid_value before anything is
  % sent.
  if isstruct(v) && numel(v) == 1
    fields = regexp(shape, '(\w+): 1-by-n (\w+)', 'tokens');
    for f = 1:numel(fields)
      [name, cls] = fields{f}{:};
      if isfield(v, name), v.(name) = convert(v.(name), cls, what); end
    end
    return;
  end
  parts = regexp(shape, '^(1-by-1|1-by-n|m-by-n) (\w+)$', 'tokens', 'once');
  if ~isempty(parts)
    v = convert(v, parts{2}, what);
  end
end

function v = convert(v, cls, what)
  numeric = {'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64', 'single', 'double'};
  if ~any(strcmp(cls, numeric)) || issparse(v)
    return;
  end
  % Tango has no complex numbers: the imaginary part would be dropped on the way.
  if isnumeric(v) && ~isreal(v)
    refuse('invalid_value', '%s: a complex value cannot be sent as %s', what, cls);
  end
  if isa(v, cls) || ~(isa(v, 'double') || islogical(v))
    return;
  end
  x = double(v);
  if strcmp(cls, 'double')  % a logical
    v = x;
    return;
  end
  if strcmp(cls, 'single')
    % Rounded to single precision; only what single cannot hold at all is refused.
    bad = isfinite(x) & abs(x) > realmax('single');
  else
    top = double(intmax(cls));
    over = x > top;
    % The intmax of a 64-bit class (2^63 - 1, 2^64 - 1) rounds up to a power of two as a double,
    % which would pass and be clamped.
    if any(strcmp(cls, {'int64', 'uint64'})), over = x >= top; end
    bad = isnan(x) | ~isfinite(x) | x ~= fix(x) | x < double(intmin(cls)) | over;
  end
  if any(bad(:))
    refuse('invalid_value', '%s: %s does not fit in %s', what, sprintf('%.15g', x(find(bad, 1))), cls);
  end
  v = cast(x, cls);
end
