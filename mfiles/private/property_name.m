function name = property_name(name)
  % NAME, a property's name, as the engine takes it: a char row, not empty (the database would keep
  % a property without a name).
  name = name_arg(name, 'the property name');
  if isempty(name)
    refuse('invalid_argument', 'the property name must not be empty');
  end
end
