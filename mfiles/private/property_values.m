function values = property_values(values)
  % VALUES, the values of a property, as a 1-by-k cell of char rows (a char row is one value).
  values = text_list(values, 'the property values');
end
