function values = property_values(values)
  % VALUES, the values of a property, as a 1-by-k cell of char rows (a char row is one value). Any
  % other element is refused here: the engine would call a number in the cell an internal error.
  values = text_list(values, 'the property values');
  for k = 1:numel(values)
    if ~ischar(values{k}) || size(values{k}, 1) > 1
      refuse('invalid_argument', 'the property values must be char rows, not %s (value %d)', what_is(values{k}), k);
    end
  end
end
