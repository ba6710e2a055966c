function props = property_structs(props)
  % PROPS, properties to write (a struct array with the fields name and value: a row, a column or
  % one, see list_arg), as the engine takes them: a 1-by-n struct of non-empty names (see
  % property_name) and 1-by-k cells of texts (see property_values), MATLAB strings made char rows.
  if ~isstruct(props) || ~isfield(props, 'name') || ~isfield(props, 'value')
    refuse('invalid_argument', 'the properties must be a struct array with the fields name and value, not %s', what_is(props));
  end
  props = list_arg(props, 'the properties');
  for k = 1:numel(props)
    props(k).name = property_name(props(k).name);
    props(k).value = property_values(props(k).value);
  end
end
