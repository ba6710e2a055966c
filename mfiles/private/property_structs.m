function props = property_structs(props)
  % PROPS, properties to write (a struct array with the fields name and value), as the engine takes
  % them: a 1-by-n struct of non-empty names (see property_name) and 1-by-k cells of texts (see
  % property_values), MATLAB strings made char rows.
  if ~isstruct(props) || ~isfield(props, 'name') || ~isfield(props, 'value')
    refuse('invalid_argument', 'the properties must be a struct array with the fields name and value, not %s', what_is(props));
  end
  props = reshape(props, 1, []);
  for k = 1:numel(props)
    props(k).name = property_name(props(k).name);
    props(k).value = property_values(props(k).value);
  end
end
