function names = property_names(names)
  % NAMES, a list of property names, as a 1-by-n cell of non-empty char rows (see property_name).
  names = text_list(names, 'the property names');
  for k = 1:numel(names)
    names{k} = property_name(names{k});
  end
end
