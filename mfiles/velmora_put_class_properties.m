function varargout = velmora_put_class_properties(class_name, props, varargin)
  %VELMORA_PUT_CLASS_PROPERTIES  Write properties of a Tango class.
  %   VELMORA_PUT_CLASS_PROPERTIES(CLASS, PROPS) writes the properties of PROPS, a struct array with
  %   the fields name (a text) and value (a 1-by-k cell of texts; {} for none, which deletes the
  %   property), for the class CLASS, keeping what was there: what the database cannot store is
  %   refused before anything is written (velmora:invalid_value), and a write the database refuses
  %   is undone, every property as it was (the error's message says so).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_class_properties('TangoTest', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %     >> v = velmora_class_property('TangoTest', 'velmora_b');
  %     >> disp(v{2})
  %     y
  %     >> velmora_delete_class_properties('TangoTest', {'velmora_a', 'velmora_b'})
  %
  %
  %   See also VELMORA_PUT_CLASS_PROPERTY, VELMORA_CLASS_PROPERTIES, VELMORA_DELETE_CLASS_PROPERTIES.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  class_name = name_arg(class_name, 'the class name');
  props = property_structs(props);
  try
    velmora_engine('put_class_properties', class_name, props);
  catch err
    raise(err);
  end
end
