function varargout = velmora_put_class_property(class_name, name, values, varargin)
  %VELMORA_PUT_CLASS_PROPERTY  Write one property of a Tango class.
  %   VELMORA_PUT_CLASS_PROPERTY(CLASS, NAME, VALUES) writes property NAME of the class CLASS with
  %   VALUES, a 1-by-k cell of texts (a char row is one value; {} deletes the property), keeping what
  %   was there when the database refuses it (see VELMORA_PUT_CLASS_PROPERTIES).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_class_property('TangoTest', 'velmora_example', {'1', 'two'})
  %     >> v = velmora_class_property('TangoTest', 'velmora_example');
  %     >> disp(v{2})
  %     two
  %     >> velmora_delete_class_property('TangoTest', 'velmora_example')
  %
  %
  %   See also VELMORA_CLASS_PROPERTY, VELMORA_DELETE_CLASS_PROPERTY.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  props = struct('name', {property_name(name)}, 'value', {property_values(values)});
  try
    velmora_engine('put_class_properties', name_arg(class_name, 'the class name'), props);
  catch err
    raise(err);
  end
end
