function varargout = velmora_put_attribute_property(device, attribute, name, values, varargin)
  %VELMORA_PUT_ATTRIBUTE_PROPERTY  Write one property of an attribute of a Tango device.
  %   VELMORA_PUT_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME, VALUES) writes property NAME of attribute ATTR
  %   of device DEV with VALUES, a 1-by-k cell of texts (a char row is one value; {} deletes the
  %   property), keeping what was there when the database refuses it (see
  %   VELMORA_PUT_ATTRIBUTE_PROPERTIES).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example', {'1', 'two'})
  %     >> v = velmora_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example');
  %     >> disp(v{1})
  %     1
  %     >> velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %
  %
  %   See also VELMORA_ATTRIBUTE_PROPERTY, VELMORA_DELETE_ATTRIBUTE_PROPERTY.
  check_count(nargin, 4, 4);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  attribute = name_arg(attribute, 'the attribute name');
  props = struct('name', {property_name(name)}, 'value', {property_values(values)});
  try
    velmora_engine('put_attribute_properties', device, attribute, props);
  catch err
    raise(err);
  end
end
